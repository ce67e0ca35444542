#pragma once

#include <QString>
#include <QStringList>
#include <QVector3D>

#include <utility>
#include <vector>

class QByteArray;

// An OBJ file's content as read, before any mesh is built: its values, its
// faces by their corners, and the names faces use, each in the order faces
// first use it. Nothing here is checked against anything else: a corner may
// name a vertex the file lacks (HxObjMeshBuilder refuses it).
struct HxObjRecords
{
    struct Face
    {
        int first; // into corners
        int count;
        int faceGroup; // into faceGroups
        int material;  // into materials
    };
    // A `t crease` (pairs of vertices, counted from 0) or `t corner` tag.
    struct Tag
    {
        int line;
        bool crease;
        std::vector<int> vertices;
        std::vector<float> weights; // one for all, or one per edge (vertex)
    };

    std::vector<QVector3D> vertices;
    std::vector<float> texCoords; // u, v
    std::vector<float> normals;   // x, y, z
    // Every face's corners, one after another: each one's vertex, counted from 0.
    std::vector<int> corners;
    // Per corner, beside `corners`: its texture coordinate and normal (-1:
    // none); empty when no corner has one, else one for every corner.
    std::vector<int> cornerTexCoords;
    std::vector<int> cornerNormals;
    std::vector<Face> faces;
    // Group and surface names that faces use; the first of each is the
    // default, for faces before any name.
    QStringList faceGroups;
    QStringList materials;
    // The smoothing group from each `s` line on, by how many faces came before it.
    std::vector<std::pair<int, quint32>> smoothing;
    std::vector<Tag> tags;
};

// Reads OBJ text into records: `v`, `vt`, `vn`, `f`, `g`, `o`, `usemtl`, `s`
// and the `crease` and `corner` tags. A pass over the lines before the
// parser runs reads what the parser does not (`s` lines, tags) and the value
// lines (`v`, `vt`, `vn`, their numbers correctly rounded, where the
// parser's reading can miss by one unit in the last place), and counts what
// the parser will report.
class HxObjReader
{
public:
    // The records of `text`. False, with `problem` the first reason (naming
    // the line, or the face, at fault), when a number is out of range or not
    // finite, a corner has no valid vertex index or counts back past the
    // first value, or an `s` line or a tag cannot be read.
    static bool read(const QByteArray& text, HxObjRecords* records, QString* problem);
};
