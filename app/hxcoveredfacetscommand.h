#pragma once

#include <hx/hxbasicdialog.h>

#include <QPointer>
#include <QString>

class HxSkeleton;
class QDoubleSpinBox;

// The choice of "Find Covered Facets..." ("Find Covered Facets"): how far
// from the body the garment may sit, in centimetres (spin box
// "HxCoveredFacetsDistance"). While it is open it watches the figure and its
// follow target: when either goes, or the figure stops following, it closes
// as cancelled and gone() tells why.
class HxCoveredFacetsDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    HxCoveredFacetsDlg(QWidget* parent, HxSkeleton* figure);
    ~HxCoveredFacetsDlg() override;

    float getDistance() const;
    QDoubleSpinBox* getDistanceBox() const { return m_distance; }
    // Why the dialog closed by itself; empty while the figure and its target stand.
    QString gone() const { return m_gone; }

public slots:
    void accept() override;

private:
    void watch();
    void lost(const QString& why);

    QPointer<HxSkeleton> m_figure;
    QPointer<HxSkeleton> m_target;
    QString m_figureName;
    QString m_targetName;
    QDoubleSpinBox* m_distance;
    QString m_gone;
};

// "Find Covered Facets..." (Tools): for the fitted figure that is the
// primary selection, its follow target's facets it covers (HxCoveredFacets)
// become the target's facet selection, in one undo step, and the target
// becomes the primary selection and the selection tool's node, so the person
// sees them, counted on the status line.
namespace HxCoveredFacetsCommand {
// Why the command cannot run now; empty when it can.
QString unavailableReason();
// Runs it, its dialogs parented to `parent`; a refusal is said in a warning
// and on the status line.
void run(QWidget* parent);
// The command's work without a dialog: the number of covered facets found,
// or -1 with `error` set (nothing changed). Stopped through its progress, it
// changes nothing and answers -1 with `error` empty.
int apply(HxSkeleton* figure, float distance, QString* error);
} // namespace HxCoveredFacetsCommand
