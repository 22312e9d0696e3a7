// Only the GL layer may answer to an OpenGL or GLU name. emscripten's JavaScript libraries
// define many gl* functions: WebGL wrappers under the OpenGL ES names, and stubs for legacy calls
// that throw when called. Linked into the browser build, they would quietly stand in for any call
// outside the layer's subset. This library runs after them at link time and removes every
// gl*/glu* entry, so such a call is an undefined symbol and the link fails. The layer reaches
// WebGL through the emscripten_gl* copies, which stay.
for (const name of Object.keys(LibraryManager.library)) {
  if (/^glu?[A-Z]/.test(name)) delete LibraryManager.library[name];
}
