// The plug-in's two entry points and its definition with one class factory
// per class the host may create by name. Everything here is built while the
// library's static objects are constructed, in table order, and destroyed in
// reverse order at unload.
#include "plugin/hxgeometryeditorconstants.h"
#include "plugin/hxpluginglobal.h"

#include "actions/hxpgcleardeltasfromselectedaction.h"
#include "actions/hxpgdeletehiddenfacetsaction.h"
#include "actions/hxpgdeleteselectedfacetsaction.h"
#include "actions/hxpgdeleteunusedverticesaction.h"
#include "actions/hxpgecreatefacegroupaction.h"
#include "actions/hxpgecreatefacegroupfromselectionaction.h"
#include "actions/hxpgecreatematerialgroupaction.h"
#include "actions/hxpgecreatematerialgroupfromselectionaction.h"
#include "actions/hxpgecreateregiongroupaction.h"
#include "actions/hxpgecreateregiongroupfromselectionaction.h"
#include "actions/hxpgecreaterigidfollownodefromselectionaction.h"
#include "actions/hxpgecreaterigiditygroupaction.h"
#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"
#include "actions/hxpgecreateselectiongroupaction.h"
#include "actions/hxpgecreateselectiongroupfromselectionaction.h"
#include "actions/hxpgeditrigiditygroupsaction.h"
#include "actions/hxpgesetautohidefacesaction.h"
#include "actions/hxpgesetgrafttargetfacesaction.h"
#include "actions/hxpgesetrigidfollowreferenceaction.h"
#include "actions/hxpgmergefollowerfacetsaction.h"
#include "actions/hxpgsetsubdweightaction.h"
#include "actions/hxpolygongroupeditortoolaction.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxclassfactory.h>
#include <hx/hxguid.h>
#include <hx/hxplugin.h>
#include <hx/hxversion.h>

using namespace HxGeometryEditor;

// A factory adds nothing to its template but the class binding.
#define HX_DECLARE_FACTORY(Class)                                                                  \
    class Class##Factory : public HxTClassFactory<Class>                                          \
    {                                                                                              \
    public:                                                                                        \
        using HxTClassFactory<Class>::HxTClassFactory;                                             \
    }

namespace {

// The macro makes a class named after its argument with Factory appended, so this line defines
// HxPolygonGroupEditorToolFactory, the name the registerRow calls below use. It ends without a
// semicolon, which is why each use supplies one. Adding a class takes four entries: its include, a
// line here, a ClassId in the constants header and a registerRow call.
HX_DECLARE_FACTORY(HxPolygonGroupEditorTool);
HX_DECLARE_FACTORY(HxPolygonGroupEditorToolAction);
HX_DECLARE_FACTORY(HxPGECreateFaceGroupAction);
HX_DECLARE_FACTORY(HxPGECreateMaterialGroupAction);
HX_DECLARE_FACTORY(HxPGECreateFaceGroupFromSelectionAction);
HX_DECLARE_FACTORY(HxPGECreateMaterialGroupFromSelectionAction);
HX_DECLARE_FACTORY(HxPGECreateRegionGroupAction);
HX_DECLARE_FACTORY(HxPGECreateRegionGroupFromSelectionAction);
HX_DECLARE_FACTORY(HxPGECreateRigidityGroupAction);
HX_DECLARE_FACTORY(HxPGECreateRigidityGroupFromSelectionAction);
HX_DECLARE_FACTORY(HxPGESetGraftTargetFacesAction);
HX_DECLARE_FACTORY(HxPGESetAutoHideFacesAction);
HX_DECLARE_FACTORY(HxPGEditRigidityGroupsAction);
HX_DECLARE_FACTORY(HxPGDeleteSelectedFacetsAction);
HX_DECLARE_FACTORY(HxPGDeleteHiddenFacetsAction);
HX_DECLARE_FACTORY(HxPGDeleteUnusedVerticesAction);
HX_DECLARE_FACTORY(HxPGClearDeltasFromSelectedAction);
HX_DECLARE_FACTORY(HxPGESetRigidFollowReferenceAction);
HX_DECLARE_FACTORY(HxPGECreateRigidFollowNodeFromSelectionAction);
HX_DECLARE_FACTORY(HxPGECreateSelectionGroupAction);
HX_DECLARE_FACTORY(HxPGECreateSelectionGroupFromSelectionAction);
HX_DECLARE_FACTORY(HxPGMergeFollowerFacetsAction);
HX_DECLARE_FACTORY(HxPGSetSubDWeightAction);

HxPlugin s_definition(QString::fromLatin1(c_pluginName), QString(), QString(), HxVersion(0, 0, 0, 0));

// Builds one row: pointer meta-type, GUID, then the factory, which lives until
// unload as a function-local static (destroyed before the definition). The
// row's class name is the one the menus use: it must be the class's own.
template <class Factory>
void registerRow(const ClassId& id)
{
    using T = typename Factory::ClassType;
    // Catches a factory paired with the wrong row. Passing Class::Tool with the factory of
    // HxPGSetSubDWeightAction, for instance, would compare that name with
    // "HxPolygonGroupEditorTool" and fail the check.
    HX_ASSERT(qstrcmp(T::staticMetaObject.className(), id.name) == 0);
    hxRegisterPointerType<T>();
    const HxGuid guid = HxGuid::fromString(QString::fromLatin1(id.guid));
    // Each instantiation of this template has its own static, so every factory type gets a
    // separate object. Using one factory type for two rows would construct it once, with the first
    // row's GUID, and then add the same object again.
    static Factory factory(&T::staticMetaObject, guid);
    // With QtOwnership the script engine's garbage collector does not delete the wrapped C++
    // object.
    factory.setScriptOwnership(QScriptEngine::QtOwnership);
    Factory::setFactory(&factory);
    // The definition is handed the address of the static, which is why the factory must not be a
    // plain local variable. The order of these calls is the order in which the classes are added.
    s_definition.addClassFactory(&factory);
}

// The variable gives the lambda a place to run during static initialisation, so the definition is
// filled by the time loading the library has finished, before the host can call an entry point.
const bool s_registered = [] {
    s_definition.setAuthor(QString::fromLatin1(c_pluginAuthor));
    s_definition.setVersion(c_pluginVersion[0], c_pluginVersion[1], c_pluginVersion[2], c_pluginVersion[3]);
    s_definition.setDescription(QString::fromLatin1(c_pluginDescription));
    // These calls follow the order of the rows in HxGeometryEditor::Class; keep both lists in step
    // when a class is added.
    registerRow<HxPolygonGroupEditorToolFactory>(Class::Tool);
    registerRow<HxPolygonGroupEditorToolActionFactory>(Class::ToolAction);
    registerRow<HxPGECreateFaceGroupActionFactory>(Class::CreateFaceGroup);
    registerRow<HxPGECreateMaterialGroupActionFactory>(Class::CreateMaterialGroup);
    registerRow<HxPGECreateFaceGroupFromSelectionActionFactory>(Class::CreateFaceGroupFromSelection);
    registerRow<HxPGECreateMaterialGroupFromSelectionActionFactory>(Class::CreateMaterialGroupFromSelection);
    registerRow<HxPGECreateRegionGroupActionFactory>(Class::CreateRegionGroup);
    registerRow<HxPGECreateRegionGroupFromSelectionActionFactory>(Class::CreateRegionGroupFromSelection);
    registerRow<HxPGECreateRigidityGroupActionFactory>(Class::CreateRigidityGroup);
    registerRow<HxPGECreateRigidityGroupFromSelectionActionFactory>(Class::CreateRigidityGroupFromSelection);
    registerRow<HxPGESetGraftTargetFacesActionFactory>(Class::SetGraftTargetFaces);
    registerRow<HxPGESetAutoHideFacesActionFactory>(Class::SetAutoHideFaces);
    registerRow<HxPGEditRigidityGroupsActionFactory>(Class::EditRigidityGroups);
    // The prefix changes between HxPGE and HxPG from class to class, so a class name cannot be
    // derived from its ClassId identifier. Copy it exactly, as registerRow compares the two.
    registerRow<HxPGDeleteSelectedFacetsActionFactory>(Class::DeleteSelectedFacets);
    registerRow<HxPGDeleteHiddenFacetsActionFactory>(Class::DeleteHiddenFacets);
    registerRow<HxPGDeleteUnusedVerticesActionFactory>(Class::DeleteUnusedVertices);
    registerRow<HxPGClearDeltasFromSelectedActionFactory>(Class::ClearDeltasFromSelected);
    registerRow<HxPGESetRigidFollowReferenceActionFactory>(Class::SetRigidFollowReference);
    registerRow<HxPGECreateRigidFollowNodeFromSelectionActionFactory>(Class::CreateRigidFollowNodeFromSelection);
    registerRow<HxPGECreateSelectionGroupActionFactory>(Class::CreateSelectionGroup);
    registerRow<HxPGECreateSelectionGroupFromSelectionActionFactory>(Class::CreateSelectionGroupFromSelection);
    registerRow<HxPGMergeFollowerFacetsActionFactory>(Class::MergeFollowerFacets);
    registerRow<HxPGSetSubDWeightActionFactory>(Class::SetSubDWeight);
    return true;
}();

} // namespace

// The host reads the version with the same C++ compiler and layout; the C
// name only keeps the symbol unmangled.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
HX_PLUGIN_ENTRY HxVersion getSDKVersion()
{
    return HxVersion(c_sdkVersion[0], c_sdkVersion[1], c_sdkVersion[2], c_sdkVersion[3]);
}

// Gives out the address of a static object: the caller must not delete it, nor use it or its
// factories after the library is unloaded.
HX_PLUGIN_ENTRY HxPlugin* getPluginDefinition()
{
    return &s_definition;
}
