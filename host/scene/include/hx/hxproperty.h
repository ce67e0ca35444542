#pragma once

#include <hx/hxbase.h>

#include <QPointer>

class HxNode;

// A number a person dials (a morph's value): a label, a value kept within a
// range, and a favourite mark that lets commands work on the dials a person
// picked out.
class HX_CORE_EXPORT HxProperty : public HxElement
{
    Q_OBJECT
public:
    // A property of range `minValue` to `maxValue`, its value the range's value nearest 0.
    explicit HxProperty(const QString& name = QString(), double minValue = -1.0, double maxValue = 1.0,
                        QObject* parent = nullptr);
    ~HxProperty() override;

    double getMinValue() const { return m_min; }
    double getMaxValue() const { return m_max; }

public slots:
    double getValue() const { return m_value; }
    // Clamps to the range (a NaN is ignored); emits valueChanged on a change.
    void setValue(double value);
    bool isFavorite() const { return m_favorite; }
    // Emits favoriteChanged on a change.
    void setFavorite(bool favorite);

signals:
    void valueChanged(double value);
    void favoriteChanged(bool favorite);

private:
    double m_min;
    double m_max;
    double m_value;
    bool m_favorite = false;
};

// A property whose value is a node (a rigid follow node's follow target). It
// holds the node guarded: a node deleted elsewhere leaves it null.
class HX_CORE_EXPORT HxNodeProperty : public HxElement
{
    Q_OBJECT
public:
    explicit HxNodeProperty(const QString& name = QString(), QObject* parent = nullptr);
    ~HxNodeProperty() override;

public slots:
    HxNode* getValue() const;
    // Emits valueAboutToChange, then valueChanged, on a change.
    void setValue(HxNode* node);

signals:
    void valueAboutToChange();
    void valueChanged(HxNode* node);

private:
    QPointer<HxNode> m_value;
};
