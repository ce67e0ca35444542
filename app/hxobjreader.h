#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <utility>
#include <vector>

// What an import left out of a file, by line: the first few in full and a
// count of all, so that a file with a million faulty faces costs no more
// than a few messages.
struct HxObjNotes
{
    struct Note
    {
        int line;
        QString what;
    };
    static constexpr int c_kept = 10;

    // Notes `what()` at `line`; `what` is only called for the first few.
    template <class What>
    void add(int line, What what)
    {
        if (int(first.size()) < c_kept)
            first.push_back({line, what()});
        ++total;
    }
    // The notes of both, by line.
    void append(const HxObjNotes& other);
    bool isEmpty() const { return total == 0; }
    // One line a note, by line, "line N: what"; past the kept ones "and N more.".
    QString text() const;

    std::vector<Note> first;
    int total = 0;
};

// An OBJ file's content as read, before any mesh is built: its values, its
// faces by their corners, and the names faces use, each in the order faces
// first use it. A face or value that cannot be read at all is left out here
// with a note; what can only be checked against the whole file (an index
// past the last value) is left to HxObjMeshBuilder.
struct HxObjRecords
{
    struct Face
    {
        int first; // into corners
        int count;
        int faceGroup; // into faceGroups
        int material;  // into materials
        int line;      // the face's line in the file
    };
    // A `t crease` (pairs of vertices, counted from 0) or `t corner` tag.
    struct Tag
    {
        int line;
        bool crease;
        std::vector<int> vertices;
        std::vector<float> weights; // one for all, or one per edge (vertex)
    };
    // A material library an `mtllib` line names, as the line writes it.
    struct Library
    {
        int line;
        QByteArray path;
    };

    std::vector<QVector3D> vertices;
    std::vector<float> texCoords; // u, v
    std::vector<float> normals;   // x, y, z
    // Every face's corners, one after another: each one's vertex, counted from 0.
    std::vector<int> corners;
    // Per corner, beside `corners`: its texture coordinate and normal (-1:
    // none); empty when no corner has one, else one for every corner up to
    // the last that has one.
    std::vector<int> cornerTexCoords;
    std::vector<int> cornerNormals;
    std::vector<Face> faces;
    // Group and surface names that faces use, byte for byte (hxObjText); the
    // first of each is the default, for faces before any name.
    QStringList faceGroups;
    QStringList materials;
    // The smoothing group from each `s` line on, by how many faces came before it.
    std::vector<std::pair<int, quint32>> smoothing;
    std::vector<Tag> tags;
    // The boundary rule an `interpolateboundary` tag names, numbered as
    // HxFacetMesh::BoundaryInterpolation; -1 when the file names none.
    enum { BoundaryNone = 0, BoundaryEdgeOnly = 1, BoundaryEdgeAndCorner = 2 };
    int boundaryInterpolation = -1;
    std::vector<Library> libraries;
    // What was left out, by line.
    HxObjNotes notes;
};

// Reads OBJ text into records: `v`, `vt`, `vn`, `f`, `g`, `o`, `usemtl`,
// `mtllib`, `s` and the `crease`, `corner` and `interpolateboundary` tags, lines continued by a
// `\` at their end joined first. Text in UTF-16 with a byte-order mark is
// read as its UTF-8.
//
// A face's corners are `v`, `v/vt`, `v//vn`, `v/vt/vn`, and any of them
// with slots left empty (`v/`, `v//`, `v/vt/`): an empty slot is no value
// for that corner. A face whose corner has no vertex index that can be read
// (none, 0, not a number, counted back past the first) or that has fewer
// than three corners is left out, and a texture coordinate or normal index
// that cannot be read, or counted back past the first, is no value; each
// with a note. A face's group is its `g` name, after its `o` name and a "/"
// when both were given.
class HxObjReader
{
public:
    // The records of `text`. False, with `problem` the first reason (naming
    // the line), when a number is out of range or not finite, or an `s` line
    // or a tag cannot be read, or UTF-16 text ends in half a character.
    static bool read(const QByteArray& text, HxObjRecords* records, QString* problem);
};
