/*
 * Tells which entries and values of the current format a file of an older version lacks. Tables
 * give each later entry and each modifier type the version it came with, and the methods filter
 * the current lists by comparing that with the number held, so no version needs lists of its own.
 */
#include "hxsceneversion.h"

#include "hxscenefile.h"
#include "hxscenekeys.h"

#include <algorithm>
#include <cstring>

using namespace HxSceneKeys;

namespace {

// Entries that came after version 1, each with its owner and the version it came with.
struct LaterEntry
{
    HxSceneVersion::Owner owner;
    const char* key;
    int since;
};
// The number is the first version that has the entry: c_visible, with 3, is dropped for versions 1
// and 2 and kept from 3 on.
constexpr LaterEntry c_laterEntries[] = {
    {HxSceneVersion::Object, c_modifiers, 2},
    {HxSceneVersion::Node, c_visible, 3},
    {HxSceneVersion::Node, c_fitting, 3},
    {HxSceneVersion::Node, c_vertexCount, 3},
    {HxSceneVersion::Node, c_facetCount, 3},
    {HxSceneVersion::Node, c_reference, 3},
    {HxSceneVersion::Surface, c_libraryEntry, 4},
    {HxSceneVersion::Mesh, c_texCoords, 4},
    {HxSceneVersion::Mesh, c_cornerTexCoords, 4},
    {HxSceneVersion::Mesh, c_normals, 4},
    {HxSceneVersion::Mesh, c_cornerNormals, 4},
    {HxSceneVersion::Mesh, c_smoothingGroups, 4},
    {HxSceneVersion::Mesh, c_polygons, 5},
    {HxSceneVersion::Mesh, c_boundaryInterpolation, 5},
};

// Rigid follow nodes follow a target from this version on; figures always did.
constexpr int c_rigidFollowTargetSince = 3;

} // namespace

HxSceneVersion::HxSceneVersion(int number) : m_number(number) {}

bool HxSceneVersion::isText() const
{
    return m_number < HxSceneFile::c_firstBinaryVersion;
}

// An entry that is not in the table stays in every version. Owner and key must both match, and
// keys are compared as text, so the lists may hold other pointers to the same word.
void HxSceneVersion::dropLater(Owner owner, QVector<const char*>& required, QVector<const char*>& optional) const
{
    const auto later = [&](const char* key) {
        return std::any_of(std::begin(c_laterEntries), std::end(c_laterEntries), [&](const LaterEntry& e) {
            return e.owner == owner && e.since > m_number && std::strcmp(e.key, key) == 0;
        });
    };
    required.erase(std::remove_if(required.begin(), required.end(), later), required.end());
    optional.erase(std::remove_if(optional.begin(), optional.end(), later), optional.end());
}

QStringList HxSceneVersion::modifierTypes() const
{
    QStringList known;
    for (const ModifierType& t : c_modifierTypes) {
        if (t.since <= m_number)
            known << QLatin1String(t.name);
    }
    return known;
}

QString HxSceneVersion::followTargetRefusal(bool figure, bool rigidFollow) const
{
    // In version 2 a rigid follow node is refused with the text that names figures alone; from 3
    // on it passes.
    const bool followers = m_number >= c_rigidFollowTargetSince;
    if (figure || (rigidFollow && followers))
        return QString();
    return followers ? QStringLiteral("only figures and rigid follow nodes have a follow target")
                     : QStringLiteral("only figures have a follow target");
}
