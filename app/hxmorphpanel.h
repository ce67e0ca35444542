#pragma once

#include <QWidget>

#include <memory>

class HxObject;

// The morphs of one object, a row each in modifier order: the morph's label,
// a slider and a number for its value, and a star that marks it a favourite.
// Changing a value reshapes the object at once; changes made elsewhere show
// in the row. The rows are rebuilt, in one posted refresh, when the object's
// modifier list changes.
class HxMorphPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HxMorphPanel(QWidget* parent = nullptr);
    ~HxMorphPanel() override;

    HxObject* getObject() const;

public slots:
    // Shows the morphs of `object` (null: none).
    void setObject(HxObject* object);

protected:
    bool event(QEvent* event) override;

private:
    void requestRebuild();
    void rebuild();

    struct Private;
    std::unique_ptr<Private> d;
};
