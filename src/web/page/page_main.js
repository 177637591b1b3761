// The page's course: start the core, take a backup, show what it holds, then keep
// the preview in step with the choices and save the files asked for.
(function (page) {
  const status = document.getElementById("status");
  let folder = "";

  page.refreshPreview = function () {
    page.showPreview(page.core().previewRows(page.readOptions(), page.PREVIEW_ROWS));
  };

  page.takeBackup = function (chosen) {
    folder = chosen.folder;
    const facts = page.openBackup(chosen.files, folder ? folder + "/" : "");
    page.showFacts(facts);
    if (facts.loaded) {
      page.drawChart(document.getElementById("chart"), page.core().balanceLines());
      page.setUpOptions(page.core().defaultOptions(), facts.accounts, page.refreshPreview);
      page.refreshPreview();
      status.textContent = "Backup read" + (folder ? ` from ${folder}` : "") + ".";
    } else {
      status.textContent = "The backup could not be read.";
    }
    return facts;
  };

  page.startCore().then(
    () => {
      page.setUpPicking(page.takeBackup);
      for (const button of document.querySelectorAll("#download button[data-file]")) {
        button.addEventListener("click", () => page.save(button.dataset.file, folder));
      }
      document.getElementById("download-damaged").addEventListener("click", () => page.save("damaged", folder));
      status.textContent = "Ready: pick the backup.";
      document.body.dataset.ready = "true";
    },
    (error) => {
      status.textContent = `The page cannot run in this browser: ${error}`;
    }
  );
})(window.zynPage = window.zynPage || {});
