#pragma once

#include "plugin/hxpluginglobal.h"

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
HX_PLUGIN_EXPORT bool hxGroupEntryLessThan(const GroupEntry& a, const GroupEntry& b);

// The groups of a shape as a tree: five categories (face groups, surfaces,
// regions, selection sets, rigidity groups), a row per group under them, and
// for rigidity groups a "Participants" and a "References" row. Six columns:
// name, Add, Sub, Vis, Count and a filler.
class HX_PLUGIN_EXPORT HxGeometryGroupListModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Cell state for the Add, Sub and Vis columns: 0 none, 1 some, 2 all.
    static constexpr int GroupStateRole = 96;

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
    struct Private;
    std::unique_ptr<Private> d;
};
