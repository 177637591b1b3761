// The rows the choices export: the first ones in a table, and how many there are.
(function (page) {
  page.PREVIEW_ROWS = 200;

  page.showPreview = function (preview) {
    page.showProblems(preview.problems);
    const count = document.getElementById("row-count");
    const table = document.getElementById("preview");
    if (preview.problems.length > 0) {
      count.textContent = "";
      table.replaceChildren();
      return;
    }
    const total = preview.rowCount;
    const noun = total === 1 ? "row" : "rows";
    count.textContent = total > preview.rows.length
      ? `${total} ${noun} exported; the first ${preview.rows.length} are shown.`
      : `${total} ${noun} exported.`;
    page.fillTable(table, preview.columns, preview.rows);
  };
})(window.zynPage = window.zynPage || {});
