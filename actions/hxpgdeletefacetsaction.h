#pragma once

#include <hx/hxaction.h>

// Base of the two facet deletion commands; they differ only in the facet flag
// bits that mark a facet for deletion.
class HxPGDeleteFacetsAction : public HxAction
{
    Q_OBJECT
public:
    ~HxPGDeleteFacetsAction() override;

    QString getActionGroup() const override;
    int getFacetFlagMask() const { return m_facetFlagMask; }

protected:
    HxPGDeleteFacetsAction(const QString& text, const QString& description);
    void setFacetFlagMask(int mask) { m_facetFlagMask = mask; }

private:
    int m_facetFlagMask = -1;
};
