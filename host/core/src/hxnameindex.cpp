#include <hx/hxnameindex.h>

HxNameIndex::HxNameIndex() = default;

HxNameIndex::~HxNameIndex()
{
    // The members may outlive the index; their rename hooks must not.
    for (const Member& m : m_members)
        QObject::disconnect(m.renamed);
}

int HxNameIndex::indexOf(const QString& name) const
{
    if (m_stale)
        rebuild();
    auto it = m_positions.constFind(name);
    if (it == m_positions.constEnd())
        return -1;
    if (m_members[size_t(it.value())].object)
        return it.value();
    // Deleted under the owner: a later member of that name, if any, is the first now.
    rebuild();
    return m_positions.value(name, -1);
}

void HxNameIndex::append(QObject* member)
{
    const int position = size();
    Member m;
    m.object = member;
    if (member) {
        m.renamed = QObject::connect(member, &QObject::objectNameChanged, [this] { m_stale = true; });
        if (!m_stale && !m_positions.contains(member->objectName()))
            m_positions.insert(member->objectName(), position);
    }
    m_members.push_back(std::move(m));
}

void HxNameIndex::removeAt(int position)
{
    if (position < 0 || position >= size())
        return;
    QObject::disconnect(m_members[size_t(position)].renamed);
    m_members.erase(m_members.begin() + position);
    m_stale = true;
}

void HxNameIndex::rebuild() const
{
    m_positions.clear();
    m_positions.reserve(size());
    // Back to front, so that the first position holding a name is the one kept.
    for (int i = size() - 1; i >= 0; --i) {
        if (const QObject* o = m_members[size_t(i)].object)
            m_positions.insert(o->objectName(), i);
    }
    m_stale = false;
}
