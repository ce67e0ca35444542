/*
 * Builds the texts that name an undo step: phrases with counts come from the difference of two
 * lists, are gathered with a priority, and only those with the lowest priority number reach the
 * final text.
 */
#include "hxundostate.h"

void HxUndoNames::add(int priority, const QString& text)
{
    // A text already in the list is dropped even when it comes with another priority, so the first
    // one given stays.
    for (const auto& e : qAsConst(m_entries)) {
        if (e.second == text)
            return;
    }
    m_entries.append({priority, text});
}

QString HxUndoNames::text() const
{
    if (m_entries.isEmpty())
        return QString();
    int best = m_entries.first().first;
    for (const auto& e : m_entries)
        best = std::min(best, e.first);
    QStringList texts;
    for (const auto& e : m_entries) {
        if (e.first == best)
            texts << e.second;
    }
    // Five texts A to E give "A, B and 3 more"; one or two are simply joined.
    if (texts.size() > 2)
        return hxUndoTr("%1, %2 and %3 more").arg(texts[0], texts[1]).arg(texts.size() - 2);
    return texts.join(QStringLiteral(", "));
}

QString hxUndoCount(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(hxUndoTr(n == 1 ? one : many));
}

QPair<int, int> hxListDifference(const QVector<int>& before, const QVector<int>& after)
{
    // Sorted copies, because set_difference needs ordered ranges. Before {3, 1} and after {1, 5,
    // 4} give (2, 1); a value held twice against once counts as one difference.
    QVector<int> b = before;
    QVector<int> a = after;
    std::sort(b.begin(), b.end());
    std::sort(a.begin(), a.end());
    QVector<int> added;
    QVector<int> removed;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(added));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(removed));
    return {added.size(), removed.size()};
}

void hxDescribeMembership(const QString& kind, const QString& group, const QVector<int>& before,
                          const QVector<int>& after, const char* one, const char* many, HxUndoNames& names)
{
    const QPair<int, int> d = hxListDifference(before, after);
    if (d.first > 0)
        names.add(2, hxUndoTr("Add %1 to %2 %3").arg(hxUndoCount(d.first, one, many), kind, group));
    if (d.second > 0)
        names.add(2, hxUndoTr("Remove %1 from %2 %3").arg(hxUndoCount(d.second, one, many), kind, group));
}
