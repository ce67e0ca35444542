/*
 * Records a node's source file and whether its asset changed: modifyAsset() flags both asset and
 * scene, while setSource() resets only the asset's flag and leaves the scene's alone.
 */
#include <hx/hxsceneassetdata.h>

#include <hx/hxnode.h>
#include <hx/hxscene.h>

void HxSceneAsset::modifyAsset()
{
    m_modified = true;
    if (HxScene* scene = hxScene)
        scene->setModified(true);
}

QString HxSceneAssetData::getSource(const HxNode* node)
{
    return node ? node->getSceneAsset()->getSource() : QString();
}

void HxSceneAssetData::setSource(HxNode* node, const QString& file)
{
    if (!node)
        return;
    node->getSceneAsset()->m_source = file;
    node->getSceneAsset()->m_modified = false;
}

void HxSceneAssetData::clearSource(HxNode* node)
{
    if (node)
        node->getSceneAsset()->m_source.clear();
}
