#pragma once

#include <hx/hxmodifier.h>

#include <QVector>

class HxFacetMesh;
class HxIndexChangeSet;
class HxShape;
class HxShapeDataKind;
struct HxRecordRef;
class HxNode;
class HxObject;
class HxProperty;

// What a fitted figure, or a conditional graft modifier on one, records about
// the mesh of the figure it follows (its target): facets of the target it
// grafts to, as weld points (the vertices of those facets), and facets of the
// target hidden while it is worn. The numbers index the target's current
// mesh, so they go with the facet and vertex counts that mesh had when they
// were taken: hidden facets with the follow-target counts, weld points with
// counts of their own. While the target's counts differ, the numbers no
// longer mean those elements and the data is ignored.
class HX_CORE_EXPORT HxFittingData
{
public:
    int getFollowTargetFaceCount() const { return m_faceCount; }
    void setFollowTargetFaceCount(int count) { m_faceCount = count; }
    int getFollowTargetVertexCount() const { return m_vertexCount; }
    void setFollowTargetVertexCount(int count) { m_vertexCount = count; }

    // Ascending vertex indices of the target's mesh, each once.
    const QVector<int>& getWeldPoints() const { return m_weldPoints; }
    int getWeldPointsFaceCount() const { return m_weldFaceCount; }
    int getWeldPointsVertexCount() const { return m_weldVertexCount; }
    // The corners of `faces` of `mesh` (facets out of its range are skipped),
    // with the mesh's counts; none, with counts 0, without a mesh.
    void setWeldPointsFromFaceList(const HxFacetMesh* mesh, const QVector<int>& faces);
    // As stored; `vertices` is sorted and made unique.
    void setWeldPoints(QVector<int> vertices, int faceCount, int vertexCount);

    // Ascending facet indices of the target's mesh, each once.
    const QVector<int>& getFollowTargetHiddenFaces() const { return m_hiddenFaces; }
    // `faces` is sorted and made unique; negative entries are dropped.
    void setFollowTargetHiddenFaces(const QVector<int>& faces);

    // Whether the hidden faces mean those facets of `mesh`: its counts are the follow-target counts.
    bool followTargetCountsMatch(const HxFacetMesh* mesh) const;
    // True while nothing is recorded: counts 0, no weld points and no hidden faces.
    bool isEmpty() const;
    // The same record (the mismatch note aside).
    bool operator==(const HxFittingData& o) const;

    // The target's mesh `before` becomes `after` as `changes` says: the
    // hidden faces and the weld points taken with `before`'s counts are
    // renumbered (those of removed elements dropped) and take `after`'s
    // counts; a part taken with other counts is ignored already and stays.
    void remap(const HxIndexChangeSet& changes, const HxFacetMesh& before, const HxFacetMesh& after);
    // The element numbers it holds, as records named after `owner`, in
    // `target`'s mesh (each with the count it was taken with).
    void references(const QString& owner, const HxShape* target, QVector<HxRecordRef>& out) const;

    // The host says once that a record is ignored; a new record may be said again.
    bool mismatchSaid() const { return m_mismatchSaid; }
    void setMismatchSaid(bool said) const { m_mismatchSaid = said; }

    // Sorted, unique and not negative.
    static QVector<int> normalised(QVector<int> indices);

private:
    int m_faceCount = 0;
    int m_vertexCount = 0;
    QVector<int> m_weldPoints;
    int m_weldFaceCount = 0;
    int m_weldVertexCount = 0;
    QVector<int> m_hiddenFaces;
    mutable bool m_mismatchSaid = false;
};

// Binds an object's mesh to its figure's bones. This host poses no bones, so
// it moves nothing; in a figure's modifier list it ends the modifiers the
// figure was fitted with (those after it are the figure's own).
class HX_CORE_EXPORT HxSkinBinding : public HxModifier
{
    Q_OBJECT
public:
    explicit HxSkinBinding(const QString& name = QStringLiteral("SkinBinding"), QObject* parent = nullptr);
    ~HxSkinBinding() override;

    // The first skin binding among the modifiers of `object`, or of the
    // figure's object when `object` is null; null when there is none.
    static HxSkinBinding* findSkin(const HxNode* figure, const HxObject* object);

    bool isActive() const override { return false; }
    void apply(float*, int) const override {}
};

// A graft that applies while its enable dial is on: fitting data of its own,
// used besides that of the figure it sits on, and self-cull facets of that
// figure's own mesh, hidden while it is enabled. It moves no vertices.
class HX_CORE_EXPORT HxConditionalGraftModifier : public HxModifier
{
    Q_OBJECT
public:
    explicit HxConditionalGraftModifier(const QString& name = QString(), QObject* parent = nullptr);
    ~HxConditionalGraftModifier() override;

    // The enable dial, owned by the modifier: 0 to 1, on (1) at first; its
    // label (the modifier's name at first) names the graft to people.
    HxProperty* getEnableControl() const { return m_enable; }
    // True while the enable dial is above 0.
    bool isEnabled() const;

    // The fitting setters of HxFigure, for this graft.
    void setFollowTargetFaceCount(int count);
    void setFollowTargetVertexCount(int count);
    // The weld points are the corners of `faces` of `target`'s current mesh.
    void setWeldPointsFromFaceList(const HxNode* target, const QVector<int>& faces);
    void setFollowTargetHiddenFaces(const QVector<int>& faces);
    const HxFittingData& getFittingData() const { return m_fitting; }
    void setFittingData(const HxFittingData& data);

    // Facets of the mesh of the figure the modifier sits on, hidden while it
    // is enabled, and that mesh's facet count when they were taken.
    int getSelfCullTargetFacetCount() const { return m_selfCullFacetCount; }
    void setSelfCullTargetFacetCount(int count);
    const QVector<int>& getSelfCullFaces() const { return m_selfCullFaces; }
    // Sorted and made unique; negative entries are dropped.
    void setSelfCullFaces(const QVector<int>& faces);
    bool selfCullMismatchSaid() const { return m_selfCullMismatchSaid; }
    void setSelfCullMismatchSaid(bool said) const { m_selfCullMismatchSaid = said; }

    bool isActive() const override { return false; }
    void apply(float*, int) const override {}

    // Its entry in the table of a shape's data (HxShapeData): an object's
    // conditional grafts, their fitting data and self-cull facets.
    static QVector<const HxShapeDataKind*> dataKinds();

private:
    friend struct HxGraftRecords;
    void fittingChanged();

    HxProperty* m_enable;
    HxFittingData m_fitting;
    int m_selfCullFacetCount = 0;
    QVector<int> m_selfCullFaces;
    mutable bool m_selfCullMismatchSaid = false;
};
