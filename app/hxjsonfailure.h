#pragma once

#include <QString>

// Why a document cannot be written or read, and where in it: thrown by the
// scene writer and the checked reading of a document, caught where the
// scene file phrases its message.
struct HxJsonFailure
{
    QString where; // "meshes[0].facets[3]", or empty for the document as a whole
    QString what;

    QString text() const { return where.isEmpty() ? what : where + QStringLiteral(": ") + what; }
};
