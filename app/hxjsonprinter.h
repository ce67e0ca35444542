#pragma once

#include <QByteArray>

class QJsonObject;

// Prints a JSON document the same way every time, so that the same values
// always give the same bytes: keys in a fixed order (`format`, `version`,
// `id`, `type`, `name`, `label` first, `children` last, the rest
// alphabetical), short containers on one line, longer ones one entry per
// line indented by their depth up to a few levels (so that the text stays
// proportional to its content however deeply it nests), whole numbers
// without a fraction, other numbers as the shortest decimal that reads back.
class HxJsonPrinter
{
public:
    // The document's text, ending in a line break.
    static QByteArray print(const QJsonObject& document);

    // The shortest decimal that reads back as the same float, as the double
    // to put in a document, so that files say 0.1 rather than the double
    // nearest to 0.1f.
    static double shortestFloat(float f);
};
