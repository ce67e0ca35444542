/*
 * Splits material library text into entries by surface name, and writes such text again from the
 * surfaces of shapes. On import, library paths pass a folder check, the entries of the files read
 * are merged with the first of a name winning, and a surface gets its entry's text and the colour
 * of its Kd line. Export puts that text back, changing the Kd line when the surface's colour is no
 * longer the same, and makes a plain entry for a surface without kept text. Since entries stay as
 * text, lines that are not interpreted here are carried along.
 */
#include "hxobjmaterials.h"

#include "hxfileio.h"
#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// A kept library entry as an export writes it: its own lines, unless the
// surface's colour is no longer the one its Kd line gives; that line then
// says the surface's colour (`colourText`), or one is added after the name.
QByteArray keptEntryText(const QString& entry, const QColor& colour, const QByteArray& colourText)
{
    // Compared as a scene file keeps colours: eight bits a channel.
    if (!colour.isValid() || HxObjMaterials::entryColour(entry).rgb() == colour.rgb())
        return hxObjBytes(entry);
    // An entry of the lines "Ns 10" and "Kd 1 0 0" with the colour text "0 1 0" becomes "Ns 10"
    // and "Kd 0 1 0". When the entry ends in a line break, the split leaves an empty last item,
    // which gives that break back on joining.
    QStringList lines = entry.split(QLatin1Char('\n'));
    const QString kd = QStringLiteral("Kd ") + QString::fromLatin1(colourText);
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [](const QString& l) { return l.simplified().startsWith(QLatin1String("Kd ")); });
    if (it != lines.end())
        *it = kd;
    else
        lines.prepend(kd);
    QByteArray out = hxObjBytes(lines.join(QLatin1Char('\n')));
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

// A surface's colour as a material library writes it; empty when it has none.
QByteArray colourText(const HxFacetShape& shape, int surface)
{
    const HxMaterial* material = shape.getMaterial(surface);
    const QColor colour = material ? material->getColor() : QColor();
    if (!colour.isValid())
        return QByteArray();
    return hxObjFloatText(float(colour.redF())) + ' ' + hxObjFloatText(float(colour.greenF())) + ' ' + hxObjFloatText(float(colour.blueF()));
}

} // namespace

QString HxObjMaterials::libraryFile(const QString& objFile)
{
    const QFileInfo info(objFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".mtl"));
}

QHash<QString, QString> HxObjMaterials::entries(const QByteArray& text)
{
    QHash<QString, QString> found;
    QString name;
    QStringList lines;
    bool inEntry = false;
    const auto close = [&] {
        // Blank and comment lines before the next `newmtl` introduce that one, not this.
        while (!lines.isEmpty() && (lines.last().trimmed().isEmpty() || lines.last().trimmed().startsWith(QLatin1Char('#'))))
            lines.removeLast();
        // A repeated name keeps its first entry. An entry without lines is stored as an empty
        // string, so `read` still finds the name.
        if (inEntry && !found.contains(name))
            found.insert(name, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        lines.clear();
    };
    hxObjForEachLine(text, [&](int, const char* p, const char* end) {
        const QByteArray line(p, int(end - p));
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("newmtl") && (trimmed.size() == 6 || hxObjIsBlank(trimmed[6]))) {
            close();
            name = hxObjText(trimmed.mid(6)).simplified();
            inEntry = true;
        } else if (inEntry) {
            lines << hxObjText(line);
        }
        return true;
    });
    close();
    return found;
}

QColor HxObjMaterials::entryColour(const QString& entry)
{
    for (const QString& line : entry.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.value(0) != QLatin1String("Kd"))
            continue;
        double rgb[3];
        // One number means grey: "Kd 0.5" reads as 0.5 0.5 0.5. Three are taken in order, and "Kd
        // 2 0 -1" is clamped to 1 0 0. With another count there is no colour.
        const int n = words.size() - 1;
        if (n != 1 && n != 3)
            return QColor();
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            rgb[i] = words[1 + (n == 1 ? 0 : i)].toDouble(&ok);
            if (!ok || !std::isfinite(rgb[i]))
                return QColor();
            rgb[i] = std::clamp(rgb[i], 0.0, 1.0);
        }
        return QColor::fromRgbF(rgb[0], rgb[1], rgb[2]);
    }
    return QColor();
}

QString HxObjMaterials::libraryPath(const QString& objFile, const QString& name, QString* why)
{
    const QString folder = QDir::cleanPath(QFileInfo(objFile).absolutePath());
    // The slash keeps out a sibling folder with a longer name: "/a/obj2/x.mtl" starts with
    // "/a/obj" but not with "/a/obj/".
    const auto inside = [](const QString& path, const QString& dir) {
        return path.startsWith(dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/'));
    };
    // The path as written first, so that a path out of the folder is never looked at.
    const QString path = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : folder + QLatin1Char('/') + name);
    // Cleaning has already resolved "..": from "/a/obj", "../x.mtl" becomes "/a/x.mtl" and is
    // refused, as is an empty name, which gives the folder itself.
    if (!inside(path, folder)) {
        *why = QStringLiteral("it lies outside the OBJ file's folder");
        return QString();
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        *why = QStringLiteral("there is no such file");
        return QString();
    }
    // The folder is resolved as well, since it may itself be reached through a link. The resolved
    // path is also what is returned, so that the path checked is the path opened.
    const QString canonical = info.canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || canonicalFolder.isEmpty() || !inside(canonical, canonicalFolder)) {
        *why = QStringLiteral("a symbolic link leads it outside the OBJ file's folder");
        return QString();
    }
    return canonical;
}

void HxObjMaterials::read(const QString& objFile, const std::vector<HxObjRecords::Library>& named, HxFacetShape* shape,
                          HxObjNotes* notes)
{
    QHash<QString, QString> byName;
    bool anyRead = false;
    const auto readLibrary = [&](const QString& path, QString* why) {
        QByteArray text;
        if (!hxReadWholeFile(path, &text, why))
            return false;
        const QHash<QString, QString> found = entries(text);
        for (auto it = found.begin(); it != found.end(); ++it) {
            if (!byName.contains(it.key()))
                byName.insert(it.key(), it.value());
        }
        anyRead = true;
        return true;
    };
    for (const HxObjRecords::Library& library : named) {
        // One name, or several apart by blanks when there is no file of the whole.
        QList<QByteArray> names{library.path};
        QString why;
        // A name with blanks that leads to a file, such as "my colours.mtl", stays whole;
        // otherwise "a.mtl b.mtl" is tried as two names. A single name that fails here is tried
        // again below, where the note is made.
        if (libraryPath(objFile, QFile::decodeName(library.path), &why).isEmpty() && library.path.contains(' '))
            names = library.path.simplified().split(' ');
        for (const QByteArray& name : qAsConst(names)) {
            const QString path = libraryPath(objFile, QFile::decodeName(name), &why);
            if (path.isEmpty() || !readLibrary(path, &why))
                notes->add(library.line, [&] {
                    return QStringLiteral("the material library \"%1\" is not read: %2").arg(hxObjText(name), why);
                });
        }
    }
    QString why;
    // Tried when no library was read, which includes a file that names none. A library that was
    // read but holds no entries is enough to skip this. A failure here gives no note.
    if (!anyRead) {
        const QString beside = libraryPath(objFile, QFileInfo(libraryFile(objFile)).fileName(), &why);
        if (!beside.isEmpty())
            readLibrary(beside, &why);
    }
    for (int i = 0; i < shape->getNumMaterials(); ++i) {
        HxMaterial* surface = shape->getMaterial(i);
        const auto it = byName.find(surface->getName());
        if (it == byName.end())
            continue;
        surface->setLibraryEntry(it.value());
        // Without a readable Kd line the colour set is invalid, which `keptEntryText` takes to
        // mean that the entry is written unchanged.
        surface->setColor(entryColour(it.value()));
    }
}

bool HxObjMaterials::isUnnamed(const HxFacetShape& shape, int surface)
{
    // The shape must have a mesh. A surface in the default group still counts as named once it has
    // an entry or a colour, since `libraryText` would otherwise leave these out.
    const HxFacetMesh* mesh = shape.getFacetMesh();
    const HxMaterial* material = shape.getMaterial(surface);
    return mesh->getMaterialGroup(surface)->getName() == HxFacetMesh::c_defaultFaceGroupName
        && (!material || (material->getLibraryEntry().isEmpty() && !material->getColor().isValid()));
}

QByteArray HxObjMaterials::libraryText(const QList<const HxFacetShape*>& shapes, QStringList* uncoloured)
{
    // Surfaces by name, once each: shapes may share surface names.
    QByteArray mtl = "# Surfaces written by hxhost\n";
    QSet<QByteArray> written;
    for (const HxFacetShape* shape : shapes) {
        const HxFacetMesh* mesh = shape->getFacetMesh();
        for (int m = 0; m < mesh->getNumMaterialGroups(); ++m) {
            // Compared in written form, as two names that become the same text would give two
            // entries of one name. The first surface met stands.
            const QByteArray name = hxObjNameText(mesh->getMaterialGroup(m)->getName());
            if (written.contains(name) || isUnnamed(*shape, m))
                continue;
            written.insert(name);
            const HxMaterial* surface = shape->getMaterial(m);
            const QString entry = surface ? surface->getLibraryEntry() : QString();
            QByteArray colour = colourText(*shape, m);
            mtl += "\nnewmtl " + name + '\n';
            if (!entry.isEmpty()) {
                // `colour` may be empty here, but then the surface has no valid colour and the
                // entry is returned before that text is used.
                mtl += keptEntryText(entry, surface->getColor(), colour);
                continue;
            }
            if (colour.isEmpty()) {
                colour = c_neutralGrey;
                if (uncoloured)
                    *uncoloured << hxObjText(name);
            }
            mtl += "Kd " + colour + "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
        }
    }
    return mtl;
}
