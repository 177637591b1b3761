// The test programs of the WebAssembly build read these variables of their
// environment, which Node.js has but the module does not get by itself.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (const name of ["ZYN_SOURCE_DIR", "ZYN_BINARY_DIR", "ZYN_UPDATE_GOLDEN", "TZ"]) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
  }
});
