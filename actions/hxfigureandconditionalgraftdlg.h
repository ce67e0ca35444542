#pragma once

#include <hx/hxbasicdialog.h>

#include <QPair>
#include <QVector>

#include <memory>

class HxConditionalGraftModifier;
class HxFigure;
class QListWidget;

// Asks which fitted figure, or which conditional graft modifier of one, the
// selected facets of the target figure are recorded on. One row per entry:
// each figure of the scene but the target, followed by the conditional graft
// modifiers of its object met walking the modifiers from the last towards the
// first, up to the first skin binding. In graft mode the target and its
// modifiers are left out; in auto-hide mode the target's modifiers are offered
// (for self-cull facets) but not the target itself.
class HxFigureAndConditionalGraftDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    using Entry = QPair<HxFigure*, HxConditionalGraftModifier*>;

    HxFigureAndConditionalGraftDlg(QWidget* parent, HxFigure* target, bool graft);
    ~HxFigureAndConditionalGraftDlg() override;

    // The entries in row order; a row's Qt::UserRole data is its entry's index.
    const QVector<Entry>& getEntries() const;
    // The entry chosen when OK was pressed; -1 for none.
    int getChosenIndex() const;
    QListWidget* getListWidget() const;
    HxFigure* getTarget() const;

    void accept() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
