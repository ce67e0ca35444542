#pragma once

#include <QStandardItem>

#include <memory>

class HxFacetMesh;

// The weight cell of an edge row: shows the edge's subdivision weight and
// writes an edited weight straight into the mesh.
class HxEdgeWeightItem : public QStandardItem
{
public:
    static constexpr int Type = QStandardItem::UserType + 142;

    // Reads the weight of the edge joining the two vertices when `mesh` is not null.
    HxEdgeWeightItem(HxFacetMesh* mesh, int firstVertex, int secondVertex);
    ~HxEdgeWeightItem() override;

    int type() const override;
    // Display and edit role only: takes a value that reads as a number of at
    // least 0 and that the mesh accepts; anything else leaves cell and mesh as
    // they were. Other roles are ignored.
    void setData(const QVariant& value, int role = Qt::UserRole + 1) override;

    int getFirstVertex() const;
    int getSecondVertex() const;
    float getWeight() const;
    // Null once the mesh is deleted.
    HxFacetMesh* getMesh() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
