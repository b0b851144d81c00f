#pragma once
#include <QString>

class rsNaviNode;
class Vezave;

// Takeover marks of the navigation: the takeover status of a node (3 not relevant, 4 taken
// over, to be looked at; 0 none), the takeover flags of the navigation's definition and the
// editing status derived from them.
namespace rsDueStatus {
enum Flag { DUeNoDelete = 1, DUeNotRelevant = 4, DUeFertig = 8 };
int get(const rsNaviNode* node);
void set(const rsNaviNode* node, int status);
// Flags of the definition by dialog path (the navigation's own, set up by the program).
int flags(const rsNaviNode* node);
void setFlags(const QString& dlgPath, int flags);
void clearAll();
} // namespace rsDueStatus

// The node and every node below it get status; with recursive false only the node.
void rs_setDueStatusOneRootNode(rsNaviNode* node, int status, bool recursive);
// The parents of the node take the status when it is higher than theirs.
void rs_updateDueStatusAllParents(rsNaviNode* node, int status);
// Every node of the navigation tree with a takeover status takes it as its editing status.
void rs_setEditingStatusFromDueStatusAllNodes();
// Editing status of every dialog node from its data: 3 when its element holds data, else 0
// (nodes with a takeover status keep theirs).
void rs_calcAllChildStatusFromPlausi();
// Rejected takeover marks and the takeover hints of the case go.
void rs_deleteAllDueStatusReject(Vezave* vezave);
void qor_resetDueHinweisMetadaten(Vezave* vezave);
