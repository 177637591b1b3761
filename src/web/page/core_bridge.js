// The core, compiled to WebAssembly: started once, handed the backup's files through
// its file system, and asked for everything the page shows and saves.
(function (page) {
  let core = null;
  let opened = 0;

  page.startCore = async function () {
    core = await createZynCore();
    return core;
  };

  page.core = function () {
    return core;
  };

  // files: [{name, bytes}]; folderShown: the folder as the user knows it ("" when the
  // files came without one). Each backup gets a fresh folder; the last one is emptied.
  // The core reads the backup once for its facts, its balances and the first preview.
  page.openBackup = function (files, folderShown) {
    const previous = "/backup" + opened + "/";
    if (opened > 0) {
      for (const name of core.FS.readdir(previous)) {
        if (name !== "." && name !== "..") core.FS.unlink(previous + name);
      }
      core.FS.rmdir(previous);
    }
    opened += 1;
    const folder = "/backup" + opened + "/";
    core.FS.mkdir(folder);
    // The file system keeps the bytes read, not a copy of them: nothing writes to them.
    for (const file of files) core.FS.writeFile(folder + file.name, file.bytes, { canOwn: true });
    return core.openBackup(folder, folderShown, page.PREVIEW_ROWS);
  };
})(window.zynPage = window.zynPage || {});
