// What the backup holds, in zynexport's words: the load's messages, the listing, the
// damage warnings and the records left out.
(function (page) {
  page.fillList = function (list, texts) {
    list.replaceChildren(
      ...texts.map((text) => {
        const item = document.createElement("li");
        item.textContent = text;
        return item;
      })
    );
  };

  page.fillTable = function (table, columns, rows) {
    const head = document.createElement("thead");
    const headRow = head.insertRow();
    for (const column of columns) {
      const cell = document.createElement("th");
      cell.scope = "col";
      cell.textContent = column;
      headRow.appendChild(cell);
    }
    const body = document.createElement("tbody");
    for (const fields of rows) {
      const row = body.insertRow();
      for (const field of fields) row.insertCell().textContent = field;
    }
    table.replaceChildren(head, body);
  };

  page.showFacts = function (facts) {
    page.fillList(document.getElementById("load-messages"), facts.loadMessages);
    const loaded = facts.loaded;
    for (const id of ["facts", "picture", "choose", "download"]) {
      document.getElementById(id).hidden = !loaded;
    }
    if (!loaded) return;
    document.getElementById("listing").textContent = facts.listing;
    page.fillList(document.getElementById("warnings"), facts.warnings);
    const damaged = document.getElementById("damaged");
    damaged.hidden = facts.damagedLines.length === 0;
    page.fillTable(document.getElementById("damaged-table"), facts.damagedColumns,
                   facts.damagedLines);
  };
})(window.zynPage = window.zynPage || {});
