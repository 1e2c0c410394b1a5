#pragma once

class Actor;

// The construction-mode window "Scene Hierarchy": every actor as a tree by transform
// parentage on the left; the selected actor's and its components' reflected variables,
// editable, on the right, with its axes drawn in the scene. A double click moves the game
// camera nine tenths of the way to the actor.
class HierarchyTool
{
public:
    void Render(bool& open);

    Actor* GetSelectedActor() const { return mSelectedActor; }
    void ClearSelection() { mSelectedActor = nullptr; }

    // The actor's type name; for a plain Actor, that of its first component other than a
    // Transform or RectTransform; "Actor" when it has none.
    static const char* GetBestTypeLabelForActor(Actor* actor);

private:
    void AddTreeNodeForActor(Actor* actor);

    // Borrowed; cleared when the actor leaves the scene manager's list.
    Actor* mSelectedActor = nullptr;
};
