#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>

#include <QString>

QByteArray hxObjFloatText(float f)
{
    for (int precision = 1; precision < 9; ++precision) {
        const QByteArray text = QByteArray::number(double(f), 'g', precision);
        if (float(text.toDouble()) == f)
            return text;
    }
    return QByteArray::number(double(f), 'g', 9);
}

QByteArray hxObjNameText(const QString& name)
{
    const QString simple = name.simplified();
    return (simple.isEmpty() ? HxFacetMesh::c_defaultFaceGroupName : simple).toUtf8();
}
