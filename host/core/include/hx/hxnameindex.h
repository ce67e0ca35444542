#pragma once

#include <hx/hxglobal.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

// Finds members of an owner's list by object name in constant time. The owner
// mirrors its list here (append and removeAt, position for position); the
// hash of name -> first position holding it is rebuilt lazily after a removal,
// after a member's objectNameChanged and after a member is deleted under the
// owner, so lookups answer exactly what a front-to-back scan of the list would.
class HX_CORE_EXPORT HxNameIndex
{
public:
    HxNameIndex();
    ~HxNameIndex();
    HxNameIndex(const HxNameIndex&) = delete;
    HxNameIndex& operator=(const HxNameIndex&) = delete;

    // Position of the first live member whose object name is `name`; -1 when none.
    int indexOf(const QString& name) const;
    // Adds `member` after the last position and follows its renames.
    void append(QObject* member);
    // Drops the member at `position` (later ones move down by one) and stops following it.
    void removeAt(int position);
    // Number of positions, deleted members included.
    int size() const { return int(m_members.size()); }

private:
    struct Member
    {
        QPointer<QObject> object;
        QMetaObject::Connection renamed;
    };

    void rebuild() const;

    std::vector<Member> m_members;
    mutable QHash<QString, int> m_positions;
    mutable bool m_stale = false;
};
