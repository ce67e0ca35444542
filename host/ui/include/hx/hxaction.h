#pragma once

#include <hx/hxglobal.h>

#include <QAction>
#include <QKeySequence>

// Base of menu commands. The host calls executeAction() when it is triggered.
class HX_CORE_EXPORT HxAction : public QAction
{
    Q_OBJECT
public:
    ~HxAction() override;

    // The group the host files the action under (menu and tool bar titles).
    virtual QString getActionGroup() const;
    // Where the host offers the action by default: the action group's menu.
    virtual QString getDefaultMenuPath() const;
    // The tool bar the host shows the action on; none by default.
    virtual QString getDefaultToolBar() const;
    // The default shortcut; none by default.
    virtual QKeySequence getDefaultAccel() const;
    // Called once by the action manager after it takes the action: applies the
    // default shortcut and the inline help.
    virtual void init();
    // Called when the application style changes; nothing to update by default.
    virtual void styleChange();
    // Shows the description as status and tool tip.
    virtual void updateInlineHelp();
    // Why the command cannot apply now, for the person who would choose it;
    // empty (the default) when it can. Triggered meanwhile, it only shows the
    // reason on the status line.
    virtual QString getUnavailableReason() const;
    // Greys the action while there is a reason, with the reason as its status
    // and tool tip; the host calls it before showing its menus.
    void updateAvailability();

    QString getDescription() const { return m_description; }

public slots:
    // Runs the command.
    virtual void executeAction();
    // Called instead of executeAction() when a checkable action is toggled.
    virtual void toggleAction(bool on);

protected:
    HxAction(const QString& text, const QString& description);
    void setDescription(const QString& description) { m_description = description; }

private:
    QString m_description;
};

// Activates a viewport tool, named by class, through the viewport manager.
// Checkable: checked while that tool is active.
class HX_CORE_EXPORT HxViewToolAction : public HxAction
{
    Q_OBJECT
public:
    explicit HxViewToolAction(const char* toolClassName);
    ~HxViewToolAction() override;

    QString getToolClassName() const { return m_toolClassName; }

    // "Tools".
    QString getActionGroup() const override;
    // "Tools".
    QString getDefaultToolBar() const override;
    // Takes label and description from the tool once it exists.
    void init() override;

public slots:
    void executeAction() override;
    void toggleAction(bool on) override;

private:
    void syncWithActiveTool();

    QString m_toolClassName;
};
