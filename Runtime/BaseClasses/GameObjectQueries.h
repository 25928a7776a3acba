// Game-object utilities the engine and the script API share: component queries over a hierarchy, game
// objects by tag, the main camera, a message to every active game object, and an object's text form.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"

class Behaviour;
class MonoScript;

// Components derived from the class on the game object and its descendants; inactive game objects
// contribute only with `includeInactive`.
void GetComponentsInChildren(Velto::GameObject& gameObject, bool includeInactive, int classID,
                             std::vector<Velto::Component*>& out);
// The same with an exact class match, inactive game objects included.
void GetComponentsInChildrenImpl(Velto::GameObject& gameObject, int classID, std::vector<Velto::Component*>& out);
// For script behaviours (114) the first whose live instance is of the script's class or derived from it.
Velto::Component* GetComponentWithScript(Velto::GameObject& gameObject, int classID, MonoScript* script);
// The first component of exactly the class on the game object or, walking up the parents, an ancestor.
Velto::Component* FindAncestorComponentExactTypeImpl(Velto::GameObject& gameObject, int classID);

// The active game objects with the tag, in the order of the tagged list.
void FindGameObjectsWithTag(uint32_t tag, std::vector<Velto::GameObject*>& out);
// The first enabled camera on the game objects tagged "MainCamera"; null when none.
Behaviour* FindMainCamera();

// Sends to each game object active when the call began that is still there and still active.
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);

// "null", or "name (class)": the script's full class name for script behaviours, else "VeltoEngine.<class>".
std::string VeltoObjectToString(Object* object);
