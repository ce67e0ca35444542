#pragma once

// The tool's private record, shared by the source files of the tool.
#include "tool/hxgroupkind.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxaction.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxweightcolortable.h>

#include <QBitArray>
#include <QPointer>
#include <QSet>
#include <QVector>

class HxPolygonGroupEditorFrame;

struct HxPolygonGroupEditorTool::Private
{
    // The options pane; lives in the host's widget tree, never deleted here.
    // Guarded: the host may delete it first.
    QPointer<HxPolygonGroupEditorFrame> optionsFrame;
    float pointSize = 5.0f;
    QColor highlightColor = QColor(255, 0, 0, 255);
    HxIntList detailVertices;
    QColor detailVertexColor = QColor(255, 0, 0, 255);
    float detailPointSize = 5.0f;
    QPointer<HxObject> currentObject;

    // Drawing caches built from the highlighted groups.
    QVector<quint8> faceGroupFlags;
    QVector<quint8> regionFlags;
    QVector<quint8> surfaceFlags;
    QBitArray elementBits;

    // Names to highlight: face groups, regions, surfaces, selection sets,
    // rigidity participants, rigidity references.
    QSet<QString> highlightFaceGroups;
    QSet<QString> highlightRegions;
    QSet<QString> highlightSurfaces;
    QSet<QString> highlightSelectionSets;
    QSet<QString> highlightRigidParticipants;
    QSet<QString> highlightRigidReferences;

    bool highlightDirty = true;
    // The scene's primary selection has been handed to setNode since it last changed.
    bool nodeApplied = false;
    HxWeightColorTable weightColorTable;
    QPointer<HxNode> pickedNode;
    // Ids of the context menu's assignment items, by group kind.
    QList<int> menuEntryIds[HxGroupKind::Count];
    QPointer<HxAction> clearDeltasAction;
};
