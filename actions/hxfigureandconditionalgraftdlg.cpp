/*
 * Builds the list of possible receivers once, in the constructor, by walking the scene's skeletons
 * and collecting entries for those that are figures. Each row carries the index of its entry, and
 * accept() turns the selected row back into that index for the caller to read after the dialog
 * closes. Entries hold plain pointers that are not cleared when a figure or modifier is deleted,
 * so a caller that lets events run must guard them itself.
 */
#include "actions/hxfigureandconditionalgraftdlg.h"

#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxscene.h>

#include <QLabel>
#include <QListWidget>

struct HxFigureAndConditionalGraftDlg::Private
{
    QVector<Entry> entries;
    QListWidget* list = nullptr;
    HxFigure* target = nullptr;
    // Stays -1 unless accept() finds a selected row, so a cancelled dialog reports no choice.
    int chosen = -1;

    // Compares against the target member, which must therefore be set before the first call.
    void addEntries(HxFigure* figure, bool graft)
    {
        if (!figure || (graft && figure == target))
            return;
        if (figure != target)
            entries.append({figure, nullptr});
        // The modifiers after the skin binding are the figure's own grafts; walk them last first.
        const HxObject* object = figure->getObject();
        // With modifiers graft A, skin binding, graft B, graft C at 0 to 3, the walk adds C, then
        // B, and stops at 1, so A is not offered. A figure without an object starts at -1 and adds
        // no modifier.
        for (int m = object ? object->getNumModifiers() - 1 : -1; m >= 0; --m) {
            HxModifier* modifier = object->getModifier(m);
            if (qobject_cast<HxSkinBinding*>(modifier))
                break;
            if (auto* conditional = qobject_cast<HxConditionalGraftModifier*>(modifier))
                entries.append({figure, conditional});
        }
    }
};

HxFigureAndConditionalGraftDlg::HxFigureAndConditionalGraftDlg(QWidget* parent, HxFigure* target, bool graft)
    : HxBasicDialog(parent, QStringLiteral("HxFigureAndConditionalGraftDlg")), d(std::make_unique<Private>())
{
    d->target = target;
    if (HxScene* scene = hxScene) {
        // The list holds skeletons of all kinds; the cast gives null for one that is no figure,
        // and addEntries() passes over it.
        for (QListIterator<HxSkeleton*> it = scene->skeletonListIterator(); it.hasNext();)
            d->addEntries(qobject_cast<HxFigure*>(it.next()), graft);
    }

    const QString kind = graft ? tr("Graft Faces") : tr("Auto-Hide Faces");
    setWindowTitle(tr("Set %1").arg(kind));

    auto* label = new QLabel(nullptr);
    label->setObjectName(QStringLiteral("FigureAndConditionalGraftDlgLbl"));
    label->setWordWrap(true);
    label->setText(tr("Select which item to assign the selected %1 on the \"%2\" figure to:")
                       .arg(kind.toLower(), target ? target->getLabel() : QString()));
    addWidget(label, 0, Qt::Alignment());

    d->list = new QListWidget(nullptr);
    d->list->setObjectName(QStringLiteral("FigureAndConditionalGraftDlgListView"));
    for (int i = 0; i < d->entries.size(); ++i) {
        const Entry& entry = d->entries[i];
        QString text = entry.first->getLabel();
        // A modifier row is prefixed with its figure's label, since modifiers on different figures
        // may share a label.
        if (entry.second)
            text += QLatin1String(" : ") + entry.second->getEnableControl()->getLabel();
        auto* item = new QListWidgetItem(text, nullptr, 0);
        item->setData(Qt::UserRole, i);
        d->list->insertItem(d->list->count(), item);
    }
    d->list->setSelectionMode(QAbstractItemView::SingleSelection);
    addWidget(d->list, 1, Qt::Alignment());
    requireChoice(d->list, d->entries.isEmpty() ? tr("The scene has no other figure to record the faces on.")
                                                : tr("Choose the figure or modifier to record the faces on."));
}

HxFigureAndConditionalGraftDlg::~HxFigureAndConditionalGraftDlg() = default;

const QVector<HxFigureAndConditionalGraftDlg::Entry>& HxFigureAndConditionalGraftDlg::getEntries() const
{
    return d->entries;
}

int HxFigureAndConditionalGraftDlg::getChosenIndex() const
{
    return d->chosen;
}

QListWidget* HxFigureAndConditionalGraftDlg::getListWidget() const
{
    return d->list;
}

HxFigure* HxFigureAndConditionalGraftDlg::getTarget() const
{
    return d->target;
}

void HxFigureAndConditionalGraftDlg::accept()
{
    const QList<QListWidgetItem*> selected = d->list->selectedItems();
    // Cleared first, so an accept without a selection cannot leave an earlier index behind.
    d->chosen = -1;
    if (!selected.isEmpty()) {
        const QVariant data = selected.first()->data(Qt::UserRole);
        d->chosen = data.isValid() ? data.toInt() : -1;
    }
    // Comes last, because the base call ends the dialog and the caller reads the index right
    // after.
    HxBasicDialog::accept();
}
