#pragma once

#include <QString>

// A command's label, description and action group in one declaration: the
// constructor's call to this base, which keeps the group for the host.
//
// `Base` is the action class the command derives from. Not a QObject of its
// own: the command's meta-object goes straight on to `Base`, and its texts
// translate in its own context.
template <class Base>
class HxGroupedAction : public Base
{
public:
    QString getActionGroup() const override { return m_group; }

protected:
    HxGroupedAction(const QString& text, const QString& description, const QString& group)
        : Base(text, description), m_group(group)
    {
    }

private:
    QString m_group;
};
