#pragma once

#include <QStandardItem>

#include <memory>

class HxFacetMesh;

// The one cell of a facet row in the Details list: the facet index and its
// corner vertices. Facets carry no weight, so the cell is not editable.
class HxFacetWeightItem : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 141;

    // Reads four corner indices from `corners` (the fourth negative for a
    // triangle) when `mesh` is not null; they stay -1 otherwise.
    HxFacetWeightItem(int facetIndex, HxFacetMesh* mesh, const int* corners);
    ~HxFacetWeightItem() override;

    int type() const override;
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

    int getFacetIndex() const;
    // Corner `i` (0..3) of the facet; -1 when absent.
    int getCornerIndex(int i) const;
    // The mesh the facet belongs to; null once it is deleted.
    HxFacetMesh* getMesh() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
