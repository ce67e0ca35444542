#include "hxobjmaterials.h"

#include "hxfileio.h"
#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QDir>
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
        return entry.toUtf8();
    QStringList lines = entry.split(QLatin1Char('\n'));
    const QString kd = QStringLiteral("Kd ") + QString::fromLatin1(colourText);
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [](const QString& l) { return l.simplified().startsWith(QLatin1String("Kd ")); });
    if (it != lines.end())
        *it = kd;
    else
        lines.prepend(kd);
    QByteArray out = lines.join(QLatin1Char('\n')).toUtf8();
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
        if (inEntry && !found.contains(name))
            found.insert(name, lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        lines.clear();
    };
    hxObjForEachLine(text, [&](int, const char* p, const char* end) {
        const QByteArray line(p, int(end - p));
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("newmtl") && (trimmed.size() == 6 || hxObjIsBlank(trimmed[6]))) {
            close();
            name = QString::fromUtf8(trimmed.mid(6)).simplified();
            inEntry = true;
        } else if (inEntry) {
            lines << QString::fromUtf8(line);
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

void HxObjMaterials::readBeside(const QString& objFile, HxFacetShape* shape)
{
    QByteArray text;
    QString why;
    if (!hxReadWholeFile(libraryFile(objFile), &text, &why))
        return;
    const QHash<QString, QString> byName = entries(text);
    for (int i = 0; i < shape->getNumMaterials(); ++i) {
        HxMaterial* surface = shape->getMaterial(i);
        const auto it = byName.find(surface->getName());
        if (it == byName.end())
            continue;
        surface->setLibraryEntry(it.value());
        surface->setColor(entryColour(it.value()));
    }
}

QByteArray HxObjMaterials::libraryText(const QList<const HxFacetShape*>& shapes, QStringList* uncoloured)
{
    // Surfaces by name, once each: shapes may share surface names.
    QByteArray mtl = "# Surfaces written by hxhost\n";
    QSet<QByteArray> written;
    for (const HxFacetShape* shape : shapes) {
        const HxFacetMesh* mesh = shape->getFacetMesh();
        for (int m = 0; m < mesh->getNumMaterialGroups(); ++m) {
            const QByteArray name = hxObjNameText(mesh->getMaterialGroup(m)->getName());
            if (written.contains(name))
                continue;
            written.insert(name);
            const HxMaterial* surface = shape->getMaterial(m);
            const QString entry = surface ? surface->getLibraryEntry() : QString();
            QByteArray colour = colourText(*shape, m);
            mtl += "\nnewmtl " + name + '\n';
            if (!entry.isEmpty()) {
                mtl += keptEntryText(entry, surface->getColor(), colour);
                continue;
            }
            if (colour.isEmpty()) {
                colour = c_neutralGrey;
                if (uncoloured)
                    *uncoloured << QString::fromUtf8(name);
            }
            mtl += "Kd " + colour + "\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n";
        }
    }
    return mtl;
}
