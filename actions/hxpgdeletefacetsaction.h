#pragma once

#include "actions/hxgroupedaction.h"

#include <hx/hxaction.h>

#include <QVector>

class HxFacetMesh;

// Base of the two facet deletion commands; they differ only in the facet flag
// bits that mark a facet for deletion. They work on the scene's primary
// selection, whichever tool is active, and record no undo step.
class HxPGDeleteFacetsAction : public HxGroupedAction<HxAction>
{
    Q_OBJECT
public:
    ~HxPGDeleteFacetsAction() override;

    int getFacetFlagMask() const { return m_facetFlagMask; }

    // The facets whose flag byte shares a bit with the low byte of `mask`, ascending.
    static QVector<int> markedFacets(const HxFacetMesh& mesh, int mask);

public slots:
    // Removes the marked facets, and the vertices only they used, from the
    // base mesh of the selected object, after asking (when prompts are on).
    void executeAction() override;

protected:
    HxPGDeleteFacetsAction(const QString& text, const QString& description);
    void setFacetFlagMask(int mask) { m_facetFlagMask = mask; }

private:
    int m_facetFlagMask = -1;
};
