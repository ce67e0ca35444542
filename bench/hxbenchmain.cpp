// The one main() of every benchmark: the host services a benchmark runs
// against (settings in a temporary folder, the application object), an
// OpenGL context current on an offscreen surface when a display offers one,
// then the benchmarks asked for on the command line.
#include <hx/hxapp.h>
#include <hx/hxappsettings.h>

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <GL/gl.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    HxAppSettings::setStorageFile(dir.filePath(QStringLiteral("settings.ini")));
    HxApp host;

    // Drawing benchmarks say themselves when there is no context.
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    if (context.create() && context.makeCurrent(&surface))
        glViewport(0, 0, 256, 256);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (QOpenGLContext::currentContext())
        context.doneCurrent();
    return 0;
}
