// hxhost: opens a scene (the built-in sample without a file) with the
// plug-ins beside the executable, or runs a script without a window.
#include "app/hxhostwindow.h"
#include "app/hxsamplescene.h"
#include "app/hxscripthost.h"

#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxnode.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

// Sets up the application, host, window, plug-ins and scene in that order, then either runs a
// script and returns its result or shows the window and enters the event loop. In script mode a
// scene that does not open, or a malformed --arg, ends it with status 1.
int main(int argc, char** argv)
{
    // A script runs without a window; the offscreen platform needs no display.
    for (int i = 1; i < argc; ++i) {
        // Done by hand before QApplication exists, because its constructor picks the platform and
        // the parser below needs the application. A platform already set in the environment is
        // kept.
        if (qstrcmp(argv[i], "--script") == 0 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("hxhost"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A small 3D host with the Geometry Editor."));
    parser.addHelpOption();
    const QCommandLineOption pluginDir(QStringLiteral("plugin-dir"), QStringLiteral("Also load the plug-ins in <dir>."),
                                       QStringLiteral("dir"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("Run <file> without a window and exit with its status."),
                                    QStringLiteral("file"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a picture of the window to <png> and quit."),
                                        QStringLiteral("png"));
    const QCommandLineOption scriptArg(QStringLiteral("arg"), QStringLiteral("Hand the script NAME=VALUE (Host.arg(NAME)); repeatable."),
                                       QStringLiteral("NAME=VALUE"));
    const QCommandLineOption allowFolder(QStringLiteral("allow-folder"),
                                         QStringLiteral("Let the script read and write text files in <dir> too (besides its own folder and the scene's)."),
                                         QStringLiteral("dir"));
    parser.addOption(pluginDir);
    parser.addOption(scriptArg);
    parser.addOption(allowFolder);
    parser.addOption(script);
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("scene"), QStringLiteral("A scene file to open."));
    // Exits the process itself on --help or an unknown option, so neither reaches the host or the
    // window.
    parser.process(app);

    HxApp host;
    auto* style = new HxStyle;
    QApplication::setStyle(style);
    // QApplication took ownership of the style in the call above; the host is handed the same
    // object.
    host.setStyle(style);
    if (parser.isSet(script))
        host.setShowPrompts(false);

    HxHostWindow window;
    // Declared after the host and the window, so it is destroyed before both when main returns.
    HxPluginManager plugins;
    // A file that is not a plug-in, or a folder named on the command line that
    // is not there, is reported, and the application goes on.
    auto report = [&host](const QString& error) {
        fprintf(stderr, "%s\n", qPrintable(error));
        host.statusLine(error);
    };
    auto loadFolder = [&](const QString& folder) {
        // One folder can give several errors; each is reported and the loading goes on.
        for (const QString& error : plugins.loadPluginFolder(folder))
            report(error);
    };
    // Found from the executable's place, not the working directory, and loaded ahead of the
    // folders named on the command line.
    loadFolder(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plugins")));
    for (const QString& folder : parser.values(pluginDir)) {
        if (QFileInfo(folder).isDir())
            loadFolder(folder);
        else
            report(QObject::tr("Plug-in folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)));
    }
    // Comes after every folder is loaded and before the tool is activated by name below, since
    // that tool comes from a plug-in.
    window.installPlugins(plugins);

    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) {
        QString error;
        // The scene is opened in both modes, but only a script stops when that fails; with a
        // window the program carries on.
        if (!window.openScene(files.first(), &error) && parser.isSet(script)) {
            // Without a window the reason has nowhere else to go.
            fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    } else {
        HxSkeleton* figure = hxBuildSampleScene(hxScene);
        figure->select(true);
        // The sample is where the history starts, unchanged.
        host.getUndoStack()->reset();
    }
    // A missing tool is only reported: the window still opens, and a script still runs.
    if (!window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")))
        host.statusLine(QObject::tr("The Geometry Editor plug-in was not found."));

    if (parser.isSet(script)) {
        HxScriptInputs inputs;
        for (const QString& value : parser.values(scriptArg)) {
            const int equals = value.indexOf(QLatin1Char('='));
            // Refuses both a missing sign (-1) and an empty name (0, as in "=5"). "size=" passes
            // with an empty value, and "a=b=c" gives the name "a" and the value "b=c", since only
            // the first sign splits.
            if (equals <= 0) {
                fprintf(stderr, "%s\n", qPrintable(QObject::tr("--arg takes NAME=VALUE, not \"%1\".").arg(value)));
                return 1;
            }
            inputs.args.insert(value.left(equals), value.mid(equals + 1));
        }
        inputs.folders = parser.values(allowFolder);
        // Empty when no scene was named and the sample was built.
        inputs.sceneFile = files.value(0);
        // Returns before the window is shown or the main event loop starts, and the result becomes
        // the exit status.
        return hxRunScriptFile(parser.value(script), &window, plugins, inputs);
    }

    window.show();
    window.getViewport()->frameAll();
    if (parser.isSet(screenshot)) {
        const QString png = parser.value(screenshot);
        // The timer fires only once exec() below is running, which leaves the window 1.5 seconds
        // to draw. The path is captured by value because the local ends with this block.
        QTimer::singleShot(1500, &window, [&window, png] {
            window.grab().save(png);
            QApplication::quit();
        });
    }
    return app.exec();
}
