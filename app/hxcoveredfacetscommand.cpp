/*
 * Finds the facets of a body that a figure following it covers and makes them the body's facet
 * selection. The dialog gathers the distance and closes itself when either figure goes or the
 * following ends; run() turns that, a stop or an error into words for the person, while apply()
 * does the work and needs no dialog. In apply() the search and the checks after it come before the
 * first change, so a stop or a failure leaves the selection as it was.
 */
#include "app/hxcoveredfacetscommand.h"

#include "app/hxgroupchoice.h"

#include <hx/hxapp.h>
#include <hx/hxcoveredfacets.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxhostactions.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxprogress.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QWidget>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("HxCoveredFacetsCommand", text);
}

// Null without a scene, without a primary selection, or when the selected node gives no skeleton.
HxSkeleton* selectedFigure()
{
    HxNode* node = hxScene ? hxScene->getPrimarySelection() : nullptr;
    return node ? node->getSkeleton() : nullptr;
}

// The distance last chosen, for the next run of this session.
float s_lastDistance = HxCoveredFacets::c_defaultDistance;
} // namespace

HxCoveredFacetsDlg::HxCoveredFacetsDlg(QWidget* parent, HxSkeleton* figure)
    : HxBasicDialog(parent, QStringLiteral("HxCoveredFacetsDlg")), m_figure(figure),
      m_target(figure ? figure->getFollowTarget() : nullptr), m_distance(new QDoubleSpinBox)
{
    setWindowTitle(tr("Find Covered Facets"));
    // The names are copied because the messages need them after the objects themselves are gone;
    // they must be set before watch() uses them.
    m_figureName = figure ? figure->getName() : QString();
    m_targetName = m_target ? m_target->getName() : QString();
    addWidget(new QLabel(tr("Facets of %1 that %2 covers become its selection.").arg(m_targetName, m_figureName)));
    auto* row = new QWidget;
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    m_distance->setObjectName(QStringLiteral("HxCoveredFacetsDistance"));
    m_distance->setDecimals(1);
    // The minimum of 0.1 stays above the 0 that apply() refuses. Range and decimals come before
    // setValue(), which clamps and rounds: a last distance of 150 set first would be cut to 99.99,
    // the spin box's default maximum.
    m_distance->setRange(0.1, 1000.0);
    m_distance->setSingleStep(0.5);
    m_distance->setSuffix(tr(" cm"));
    m_distance->setValue(s_lastDistance);
    m_distance->setToolTip(tr("How far from the body the garment may sit and still cover it."));
    form->addRow(tr("Distance:"), m_distance);
    addWidget(row);
    watch();
}

HxCoveredFacetsDlg::~HxCoveredFacetsDlg() = default;

float HxCoveredFacetsDlg::getDistance() const
{
    return float(m_distance->value());
}

void HxCoveredFacetsDlg::watch()
{
    const QString gone = tr("%1 was deleted while the dialog was open.");
    if (!m_figure || !m_target) {
        lost(gone.arg(m_figure ? m_targetName : m_figureName));
        return;
    }
    connect(m_figure, &QObject::destroyed, this, [this, gone] { lost(gone.arg(m_figureName)); });
    connect(m_target, &QObject::destroyed, this, [this, gone] { lost(gone.arg(m_targetName)); });
    // A signal that repeats the present target is passed over. Once the target is deleted m_target
    // is null, so a change to null is not reported as an end of following; the destroyed handler
    // gives the reason.
    connect(m_figure, &HxSkeleton::followTargetChanged, this, [this](HxSkeleton* target) {
        if (target != m_target)
            lost(tr("%1 no longer follows %2.").arg(m_figureName, m_targetName));
    });
}

// The first reason wins: one deletion can set off several of the watched signals, and later ones
// do not overwrite what gone() tells.
void HxCoveredFacetsDlg::lost(const QString& why)
{
    if (m_gone.isEmpty())
        m_gone = why;
    reject();
}

void HxCoveredFacetsDlg::accept()
{
    if (!m_gone.isEmpty() || !m_figure || !m_target) {
        reject();
        return;
    }
    // Stored on acceptance, so a cancelled dialog leaves the remembered distance alone.
    s_lastDistance = getDistance();
    HxBasicDialog::accept();
}

QString HxCoveredFacetsCommand::unavailableReason()
{
    return HxCoveredFacets::unavailableReason(selectedFigure());
}

// `error` must not be null: it is cleared at once, and an empty text beside -1 is how a stop is
// told from a failure.
int HxCoveredFacetsCommand::apply(HxSkeleton* figure, float distance, QString* error)
{
    error->clear();
    const QString reason = HxCoveredFacets::unavailableReason(figure);
    if (!reason.isEmpty()) {
        *error = reason;
        return -1;
    }
    // Written as a negated comparison so that NaN is refused too.
    if (!(distance > 0.0f)) {
        *error = tr("The distance must be above 0.");
        return -1;
    }
    // The figures may go while the search runs; the QPointers then read null in the check after
    // it, and the copied names still serve the message.
    QPointer<HxSkeleton> guard = figure;
    QPointer<HxSkeleton> target = figure->getFollowTarget();
    const QString figureName = figure->getName();
    const QString targetName = target->getName();
    QVector<int> facets;
    bool stopped = false;
    {
        const auto* drawn = qobject_cast<const HxFacetMesh*>(target->getObject()->getCurrentGeometry());
        HxProgress progress(tr("Finding the facets of %1 covered by %2...").arg(targetName, figureName),
                            drawn ? drawn->getNumFacets() : 0, true, true);
        int reported = 0;
        // `done` is a running total while step() takes an increment: reports of 100 and then 250
        // advance the bar by 100 and 150. Returning false after a cancel asks the search to end.
        facets = HxCoveredFacets::find(*figure, distance, [&](int done, int) {
            progress.step(done - reported);
            reported = done;
            return !progress.wasCancelled();
        }, &stopped);
    }
    if (stopped)
        return -1;
    if (!guard || !target || guard->getFollowTarget() != target) {
        *error = tr("%1 or %2 went while the facets were sought; nothing was changed.").arg(figureName, targetName);
        return -1;
    }
    // Looked up after the search, so the edit goes to the mesh the target has now.
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(target));
    HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    if (!mesh) {
        *error = HxCoveredFacets::unavailableReason(guard);
        return -1;
    }
    int hidden = 0;
    // Counted for the status line; the list itself is passed on whole. With 120 found and 20
    // hidden, the text names both numbers and the return value is 120.
    for (int f : facets)
        hidden += mesh->hasElementFlag(HxFacetMesh::FacetElements, f, HxFacetMesh::c_facetHidden, false) ? 1 : 0;
    {
        HxUndoGesture step(tr("Find Covered Facets"));
        mesh->beginEdit(false);
        // Cleared first, so the result replaces the earlier facet selection instead of adding to
        // it; finding nothing leaves it empty.
        mesh->setAllElementsSelected(HxFacetMesh::FacetElements, false);
        mesh->setElementsSelected(HxFacetMesh::FacetElements, facets, true);
        mesh->finishEdit();
    }
    // The target is what the selection tool shows and counts from here.
    hxScene->selectAllNodes(false);
    target->select(true);
    if (HxPolygonSelectionTool* tool = hxActiveSelectionTool())
        tool->setNode(target);
    QString text = tr("Found %1 facets of %2 covered by %3").arg(QLocale().toString(facets.size()), targetName, figureName);
    if (hidden > 0)
        text += tr(" (%1 of them hidden, so not selected)").arg(QLocale().toString(hidden));
    hxApp->statusLine(text + QLatin1Char('.'));
    return facets.size();
}

void HxCoveredFacetsCommand::run(QWidget* parent)
{
    const QString title = tr("Find Covered Facets");
    const auto refuse = [&](const QString& why) { hxRefuseCommand(parent, title, why); };
    const QString reason = unavailableReason();
    if (!reason.isEmpty()) {
        refuse(reason);
        return;
    }
    QPointer<HxSkeleton> figure = selectedFigure();
    HxCoveredFacetsDlg dialog(parent, figure);
    const int answer = dialog.exec();
    // Looked at before the answer, because a dialog that closed itself also ends as rejected and
    // would pass for a cancel, which is silent.
    if (!dialog.gone().isEmpty()) {
        refuse(dialog.gone() + tr(" Nothing was changed."));
        return;
    }
    if (answer != QDialog::Accepted || !figure)
        return;
    QString error;
    // Zero facets found is a success too, already reported on the status line by apply().
    if (apply(figure, dialog.getDistance(), &error) >= 0)
        return;
    if (error.isEmpty())
        hxApp->statusLine(tr("Find Covered Facets stopped; nothing was changed."));
    else
        refuse(error);
}
