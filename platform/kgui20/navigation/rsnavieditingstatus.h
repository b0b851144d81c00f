#pragma once

class rsNaviNode;

// Sets the editing state of node and every node below it (without a node: of the whole
// navigation tree of the main window).
void rs_setEditingStatusAllNodes(rsNaviNode* node, int status);
