#pragma once

#include <hx/hxfitting.h>
#include <hx/hxnode.h>

class HxShapeDataKind;

// A figure that can be fitted to another (a garment to a body): it keeps the
// fitting data of HxFittingData about its follow target's mesh. While it
// follows its target and is visible, the viewports leave out the target's
// facets it hides (auto-hide), and those its enabled conditional graft
// modifiers hide; an enabled conditional graft modifier on any figure also
// hides its self-cull facets of that figure. A record whose counts no longer
// match the mesh is ignored, and the host says so once on the status line.
class HX_CORE_EXPORT HxFigure : public HxSkeleton
{
    Q_OBJECT
public:
    explicit HxFigure(const QString& name = QString(), QObject* parent = nullptr);
    ~HxFigure() override;

    void setFollowTargetFaceCount(int count);
    int getFollowTargetFaceCount() const { return m_fitting.getFollowTargetFaceCount(); }
    void setFollowTargetVertexCount(int count);
    int getFollowTargetVertexCount() const { return m_fitting.getFollowTargetVertexCount(); }
    // The weld points become the corners of `faces` of `target`'s current mesh, with its counts.
    void setWeldPointsFromFaceList(const HxNode* target, const QVector<int>& faces);
    const QVector<int>& getWeldPoints() const { return m_fitting.getWeldPoints(); }
    void setFollowTargetHiddenFaces(const QVector<int>& faces);
    const QVector<int>& getFollowTargetHiddenFaces() const { return m_fitting.getFollowTargetHiddenFaces(); }
    const HxFittingData& getFittingData() const { return m_fitting; }
    void setFittingData(const HxFittingData& data);

    // The facets of `target`'s current mesh that are not drawn now for the
    // fitted figures following it and the conditional graft modifiers:
    // ascending, each once, all within the mesh. Says once on the status line
    // of each record that is ignored because its counts do not match.
    static QVector<int> getAutoHiddenFacets(const HxSkeleton* target);

    // Appends the geometry of every figure following this one to this
    // figure's current facet mesh, as one new mesh put in place at once: the
    // followers' vertices where they show them (base positions with their
    // active modifiers applied, at their figure's position against this
    // one's) and their facets, and then every kind of record the table of a
    // shape's data holds (HxShapeData): face groups, surfaces, region labels,
    // selection sets and rigidity groups under names of their own (a name
    // already taken gets a unique one, said in the host's log), flags,
    // weights, corner attributes, selection map pairs, with the indices
    // shifted past this figure's own. This figure's own elements keep their
    // numbers: records about its mesh follow as through any topology edit.
    // Records pointing into a follower's mesh (a rigid follow node on it)
    // move to the merged mesh. The followers then leave the scene and are
    // deleted, and the scene is marked modified; no undo step can undo it.
    // 0 on success; otherwise non-zero, nothing changed, and the reason in
    // the host's log.
    unsigned mergeFollowers();

    // Its entry in the table of a shape's data (HxShapeData): fitting data.
    static QVector<const HxShapeDataKind*> dataKinds();

signals:
    void fittingDataChanged();

private:
    void fittingChanged();

    HxFittingData m_fitting;
};
