#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QVector>

#include <memory>

class HxShape;

// One row of the group list: a group's name, the node id of its row and its
// selected, visible and total element counts.
struct GroupEntry
{
    QString name;
    qint32 kind = 0;
    qint32 selectedCount = 0;
    qint32 visibleCount = 0;
    qint32 totalCount = 0;
};

// True when `a` sorts before `b` in the group list: the default face group
// name first, then by UTF-16 code units.
bool hxGroupEntryLessThan(const GroupEntry& a, const GroupEntry& b);

// The tool tip of one cell of the group list: row node id and row (see
// HxGeometryGroupListModel::NodeId), column, the row's entry (null for a
// category) and the selection geometry type.
QString hxGroupCellToolTip(quintptr id, int column, int row, const GroupEntry* entry, int type);

// The groups of a shape as a tree: five categories (face groups, surfaces,
// regions, selection sets, rigidity groups), a row per group under them, and
// for rigidity groups a "Participants" and a "References" row. Six columns:
// name, Add, Sub, Vis, Count and a filler.
class HxGeometryGroupListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Cell state for the Add, Sub and Vis columns: 0 none, 1 some, 2 all.
    static constexpr int GroupStateRole = 96;

    enum Column { NameColumn, AddColumn, SubColumn, VisColumn, CountColumn, FillerColumn, ColumnCount };

    // Node ids (the indexes' internal ids) of the rows: the five categories,
    // a group of category k (6 + k), and a rigidity group's Participants (row 0)
    // and References (row 1) rows, 13 + the group's row.
    enum NodeId : quintptr {
        CategoryFaceGroups = 0,
        CategorySurfaces = 1,
        CategoryRegions = 2,
        CategorySelectionSets = 3,
        CategoryRigidityGroups = 4,
        FaceGroupRow = 6,
        SurfaceRow = 7,
        RegionRow = 8,
        SelectionSetRow = 9,
        RigidityGroupRow = 10,
        FirstRigidityPartRow = 13,
    };
    static constexpr int CategoryCount = 5;

    explicit HxGeometryGroupListModel(QObject* parent);
    ~HxGeometryGroupListModel() override;

    // Rebuilds every list for the shape and selection geometry type.
    void setShape(HxShape* shape, int selectionGeometryType);
    // Recounts the listed groups in place and signals the data changed.
    void refreshCounts();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Re-sorts one category's rows and moves the view's persistent indexes with them.
    void resortCategory(int category);

    struct Private;
    std::unique_ptr<Private> d;
};
