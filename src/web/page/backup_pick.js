// The three ways to hand the page a backup: the file picker, the folder picker and
// dropping files or a folder. Each gives the files' names and bytes, and the
// folder's name when there is one; the core decides what they are.
(function (page) {
  async function read(file) {
    return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
  }

  // The files directly inside a picked folder; its subfolders are not the backup.
  function folderFiles(fileList) {
    const files = [];
    let folder = "";
    for (const file of fileList) {
      const parts = (file.webkitRelativePath || file.name).split("/");
      if (parts.length === 2) {
        folder = parts[0];
        files.push(file);
      } else if (parts.length > 2 && folder === "") {
        folder = parts[0];
      }
    }
    return { files, folder };
  }

  function entryFile(entry) {
    return new Promise((resolve, reject) => entry.file(resolve, reject));
  }

  async function folderEntries(entry) {
    const reader = entry.createReader();
    const entries = [];
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) return entries;
      entries.push(...batch);
    }
  }

  // A drop of one folder gives that folder's files; a drop of files gives the files.
  async function droppedFiles(dataTransfer) {
    const entries = [];
    for (const item of dataTransfer.items || []) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry) entries.push(entry);
    }
    if (entries.length === 1 && entries[0].isDirectory) {
      const inside = await folderEntries(entries[0]);
      const files = await Promise.all(inside.filter((e) => e.isFile).map(entryFile));
      return { files, folder: entries[0].name };
    }
    if (entries.length > 0) {
      const files = await Promise.all(entries.filter((e) => e.isFile).map(entryFile));
      return { files, folder: "" };
    }
    return { files: Array.from(dataTransfer.files || []), folder: "" };
  }

  // Calls picked({files: [{name, bytes}], folder}) for every backup handed over.
  page.setUpPicking = function (picked) {
    const deliver = async (chosen) => {
      picked({ files: await Promise.all(chosen.files.map(read)), folder: chosen.folder });
    };
    const filesInput = document.getElementById("pick-files");
    filesInput.addEventListener("change", () => {
      deliver({ files: Array.from(filesInput.files), folder: "" });
    });
    const folderInput = document.getElementById("pick-folder");
    folderInput.addEventListener("change", () => deliver(folderFiles(folderInput.files)));

    const zone = document.getElementById("drop-zone");
    zone.addEventListener("dragover", (event) => {
      event.preventDefault();
      zone.classList.add("over");
    });
    zone.addEventListener("dragleave", () => zone.classList.remove("over"));
    zone.addEventListener("drop", async (event) => {
      event.preventDefault();
      zone.classList.remove("over");
      deliver(await droppedFiles(event.dataTransfer));
    });
    // From the keyboard the drop zone opens the file picker.
    zone.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        filesInput.click();
      }
    });
    // A drop beside the zone must not make the browser leave the page for the file.
    for (const type of ["dragover", "drop"]) {
      window.addEventListener(type, (event) => event.preventDefault());
    }
  };
})(window.zynPage = window.zynPage || {});
