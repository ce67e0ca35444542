#pragma once

// What the file suites share: a rich scene, readable descriptions of a scene
// and its records, the scene file's description unpacked and packed again,
// older versions, and a disk filled up.

#include "hxtestfixture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class HxFacetMesh;
class HxFittingData;
class HxNode;
class HxScene;

namespace HxFileFixture {

using Corners = QVector<int>;

QString nodePath(const HxNode* node);

QString number(float f);

QString indices(const QVector<int>& list);

QString describeFitting(const HxFittingData& data);

void forEachNode(const HxScene* scene, const std::function<void(HxNode*)>& visit);

// Everything the scene holds, read through hxcore alone, one fact a line:
// the oracle the scene file is checked against. Nodes are named by path and
// meshes by the order they are met, so that sharing shows.
QStringList describe(const HxScene* scene);

// Every record of the table of a shape's data in the scene, element values
// too, one line each: "record | kind | owner | shape | type | limit | {indices}".
// Owners and shapes are named by node path, so that a loaded scene compares;
// sorted, since some entries keep their records in hashes (describe() checks
// the orders a file keeps).
QStringList describeTable(const HxScene* scene);

// The fixture's scene with its groups and fitted figure, plus one of every
// other thing a scene file keeps, each set away from its default.
HxTestScene buildRichScene(HxScene* scene);

QByteArray readAll(const QString& file);

bool writeAll(const QString& file, const QByteArray& bytes);

bool isUnpackedBlock(const QJsonValue& v);

// The document with the value at a slash-separated path replaced, or removed
// when `value` is undefined. In an unpacked block (see unpacked()) a number
// steps into its values, and an array replaces them.
QJsonValue replaced(const QJsonValue& in, QStringList path, const QJsonValue& value);

// A binary scene file taken apart, for a test to change it: its description,
// with every block reference replaced by the block's values as
// {"type", "components", "values"}, one value or one array per element.
// packed() puts it together again.
constexpr int c_headerSize = 12;

QByteArray descriptionOf(const QByteArray& file);

QJsonValue unpackedValue(const QJsonValue& v, const QByteArray& blocks);

QJsonObject unpacked(const QByteArray& file);

// Block references in place of unpacked blocks; a reference written out in the document stays as it is.
QJsonValue packedValue(const QJsonValue& v, QByteArray* blocks);

QByteArray packed(const QJsonObject& document);

// The document as an older version wrote it: version 2 knew no fitting data,
// no hidden nodes, nothing of what a rigid follow node follows and no
// modifier but the morph; version 1 knew no modifiers at all.
QJsonValue asVersion(const QJsonValue& in, int version);

// The scene as an older version can hold it (see asVersion).
void stripToVersion(HxScene* scene, int version);

QMap<QString, QVector<int>> groupMembers(const HxFacetMesh* mesh, bool faceGroups);

QVector<Corners> facetCorners(const HxFacetMesh* mesh);

// Writes a file of blocks until the filesystem holding `folder` has no room
// left, then gives back `leave` bytes of it. Empty, or why it could not.
QString fillDisk(const QString& folder, qint64 leave);

// Every entry of the folder, hidden ones and links to nothing too, by name.
QStringList filesIn(const QString& folder);

// The number of a process that has ended: a child started and waited for.
qint64 goneProcessId();

// The file that a save by process `pid` leaves beside `file` (the names of
// docs/scene-format.md): kind 'c' a new copy of `size` bytes, 'p' a part of
// several, 'o' old content kept, 'j' a journal.
QString leftOverName(const QString& file, qint64 pid, char kind, qint64 size = -1);

// Sets the file's modification time to `seconds` from now (negative: ago).
bool setModified(const QString& file, int seconds);

const HxFacetMesh* meshOf(const HxNode* node);

} // namespace HxFileFixture
