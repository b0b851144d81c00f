// Keeps the resource object library non-empty while no .qrc exists yet.
namespace tellumar_resources_anchor { int anchor = 0; }
