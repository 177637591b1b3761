// The files, made by the core for the current choices and saved under the names the
// user expects: the backup folder's name with the file's extension.
(function (page) {
  const NAMES = {
    csv: (base) => `${base}.csv`,
    qif: (base) => `${base}.qif`,
    ofx: (base) => `${base}.ofx`,
    journal: (base) => `${base}.journal`,
    beancount: (base) => `${base}.beancount`,
    damaged: (base) => `${base}-damaged.csv`,
  };

  page.fileName = function (kind, folder) {
    return NAMES[kind](folder || "zynexport");
  };

  page.save = function (kind, folder) {
    const result = page.core().downloadFile(page.readOptions(), kind);
    const note = document.getElementById("download-note");
    if (result.problems.length > 0) {
      page.showProblems(result.problems);
      note.textContent = "Mend the choices marked above first.";
      return null;
    }
    const name = page.fileName(kind, folder);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([result.bytes], { type: "application/octet-stream" }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    note.textContent = `Saved ${name}.`;
    return result;
  };
})(window.zynPage = window.zynPage || {});
