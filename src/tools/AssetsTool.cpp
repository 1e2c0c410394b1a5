/*
 * Draws a two-pane ImGui window for browsing loaded assets. Each frame Render first drops a
 * selection that no listed cache holds any more, then draws the tree of caches and then the
 * variables of the selected asset. Both the check and the tree walk the same list of classes and
 * cache names through ForEachList, so a class added there is covered by both. The selection is a
 * bare pointer shared by the two panes and set by a click in the tree.
 */
#include "AssetsTool.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Animation.h"
#include "AssetCache.h"
#include "Audio.h"
#include "BSP.h"
#include "BSPLightmap.h"
#include "Config.h"
#include "Cursor.h"
#include "Font.h"
#include "InspectorUtil.h"
#include "Model.h"
#include "NVC.h"
#include "SceneAsset.h"
#include "SceneInitFile.h"
#include "Sequence.h"
#include "Shader.h"
#include "SheepScript.h"
#include "Soundtrack.h"
#include "TextAsset.h"
#include "Texture.h"
#include "VertexAnimation.h"
#include "ZEL.h"
#include "imgui.h"

namespace
{
    // Finds the cache by the class's type id plus the cache name, since one class can have
    // several: Animation is listed under ANM, MOM and YAK. The result is null when there is no
    // such cache or it holds another type, and callers must check for that.
    template<typename T>
    AssetCache<T>* FindCache(const std::string& cacheName)
    {
        return dynamic_cast<AssetCache<T>*>(AssetCacheBase::GetAssetCache(T::sTypeInfo.GetTypeId(), cacheName));
    }

    // Applies f to each listed class with its cache name, in the window's order.
    template<typename F>
    void ForEachList(F&& f)
    {
        // The type cannot be deduced from the arguments, so it is given explicitly to the lambda's
        // templated call operator; the template keyword is needed because F is a dependent type.
        f.template operator()<Animation>("ANM");
        f.template operator()<Audio>("");
        f.template operator()<BSP>("");
        f.template operator()<BSPLightmap>("");
        f.template operator()<Config>("");
        f.template operator()<Cursor>("");
        f.template operator()<Font>("");
        f.template operator()<ZEL>("");
        f.template operator()<Model>("");
        f.template operator()<Animation>("MOM");
        f.template operator()<NVC>("");
        f.template operator()<SceneAsset>("");
        f.template operator()<SceneInitFile>("");
        f.template operator()<Sequence>("");
        f.template operator()<Shader>("");
        f.template operator()<SheepScript>("");
        f.template operator()<Soundtrack>("");
        f.template operator()<TextAsset>("");
        f.template operator()<Texture>("");
        f.template operator()<VertexAnimation>("");
        f.template operator()<Animation>("YAK");
    }
}

template<typename T>
void AssetsTool::AddAssetList(const std::string& cacheName)
{
    const char* className = T::sTypeInfo.GetName();
    // The ID joins class and cache name, which keeps the three Animation lists apart. The count is
    // only in the visible label, so a node stays open when assets are loaded or unloaded.
    const std::string id = std::string(className) + cacheName;
    ImGui::PushID(id.c_str());
    AssetCache<T>* cache = FindCache<T>(cacheName);
    if(cache == nullptr)
    {
        // PushID has already run, so this early exit must pop as well.
        ImGui::PopID();
        return;
    }
    // The background loader adds to the cache under its lock.
    std::lock_guard<std::mutex> lock(cache->mMutex);
    const size_t count = cache->mCache.size();
    const bool open = cacheName.empty()
                      ? ImGui::TreeNodeEx(id.c_str(), ImGuiTreeNodeFlags_OpenOnArrow, "%s (%zu)", className, count)
                      : ImGui::TreeNodeEx(id.c_str(), ImGuiTreeNodeFlags_OpenOnArrow, "%s %s (%zu)", cacheName.c_str(), className, count);
    if(open)
    {
        for(auto& entry : cache->mCache)
        {
            Asset* asset = entry.second;
            // All rows share the label "Object", so the asset's address is what makes each row's
            // ID unique.
            ImGui::PushID(asset);
            ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_Bullet;
            if(asset == mSelectedAsset)
            {
                flags |= ImGuiTreeNodeFlags_Selected;
            }
            ImGui::TreeNodeEx("Object", flags, "%s", asset->GetName().c_str());
            // Refers to the item drawn last, so it must directly follow the row's TreeNodeEx.
            if(ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
            {
                mSelectedAsset = asset;
            }
            // A leaf node always counts as open, so the pop needs no condition, unlike the one for
            // the list node below.
            ImGui::TreePop();
            ImGui::PopID();
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Compares addresses only and never looks inside the selected asset, which may already be gone.
// The lock is released on return, so the same cache can be locked again when its list is drawn.
template<typename T>
bool AssetsTool::CacheHoldsSelection(const std::string& cacheName) const
{
    AssetCache<T>* cache = FindCache<T>(cacheName);
    if(cache == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(cache->mMutex);
    return std::any_of(cache->mCache.begin(), cache->mCache.end(),
                       [this](const auto& entry) { return entry.second == mSelectedAsset; });
}

bool AssetsTool::AnyCacheHoldsSelection() const
{
    bool found = false;
    ForEachList([this, &found]<typename T>(const char* cacheName) {
        // Once found is true the short circuit skips the remaining caches, so they are neither
        // locked nor searched.
        found = found || CacheHoldsSelection<T>(cacheName);
    });
    return found;
}

void AssetsTool::Render(bool& open)
{
    if(!open)
    {
        return;
    }
    // A selected asset that was unloaded is never read.
    if(mSelectedAsset != nullptr && !AnyCacheHoldsSelection())
    {
        mSelectedAsset = nullptr;
    }

    ImGui::SetNextWindowSize(ImVec2(430.0f, 450.0f), ImGuiCond_FirstUseEver);
    if(!ImGui::Begin("Assets", &open))
    {
        // End is required even when Begin returns false for a collapsed window. The style variable
        // is pushed only after this exit, so there is nothing to pop here.
        ImGui::End();
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 2.0f));
    // Half of the width left after four item spacings: 414 available with a spacing of 8 gives
    // (414 - 32) / 2 = 191. The minimum of 1 matters because ImGui reads zero or negative child
    // sizes as relative to the remaining space.
    const float paneWidth = std::max(1.0f, (ImGui::GetContentRegionAvail().x - 4.0f * ImGui::GetStyle().ItemSpacing.x) / 2.0f);

    ImGui::BeginGroup();
    if(ImGui::BeginChild("Hierarchy", ImVec2(paneWidth, ImGui::GetContentRegionAvail().y), true))
    {
        // Drawn before the properties pane, so a click shows its asset in the same frame.
        ForEachList([this]<typename T>(const char* cacheName) { AddAssetList<T>(cacheName); });
    }
    ImGui::EndChild();
    ImGui::EndGroup();

    ImGui::SameLine();
    ImGui::BeginGroup();
    if(ImGui::BeginChild("Properties", ImVec2(paneWidth, ImGui::GetContentRegionAvail().y), true) && mSelectedAsset != nullptr)
    {
        ImGui::TextColored(ImVec4(1.0f, 1.0f, 1.0f, 1.0f), "%s", mSelectedAsset->GetName().c_str());
        ImGui::Separator();
        InspectorUtil::RenderVariables(&mSelectedAsset->GetTypeInfo(), mSelectedAsset);
    }
    // EndChild is called whatever BeginChild returned, so it stays outside the condition.
    ImGui::EndChild();
    ImGui::EndGroup();

    ImGui::PopStyleVar();
    ImGui::End();
}
