// The choices of the export, as zynexport's options: the controls start at the
// core's defaults, and read back as one plain object the core takes.
(function (page) {
  const byId = (id) => document.getElementById(id);
  // Each control that a problem named by the core points at.
  const CONTROL_OF_PROBLEM = {
    from: "from",
    to: "to",
    account: "account",
    dateSeparator: "date-separator",
    timeSeparator: "time-separator",
    decimalSymbol: "decimal-symbol",
  };
  const PROBLEM_TEXT = {
    from: "From: not a date the export can take (1904 to 9999).",
    to: "To: not a date the export can take, or before From.",
    account: "Account: not an account of this backup.",
    dateSeparator: "Date separator: one printable ASCII character (a blank counts).",
    timeSeparator: "Time separator: one printable ASCII character (a blank counts).",
    decimalSymbol: "Decimal symbol: one printable ASCII character (a blank counts).",
  };
  const QIF_TYPES = [["0", "Bank"], ["1", "Credit card"], ["2", "Cash"]];

  function dateValue(date) {
    if (!date) return "";
    const pad = (n, width) => String(n).padStart(width, "0");
    return `${pad(date.year, 4)}-${pad(date.month, 2)}-${pad(date.day, 2)}`;
  }

  function pickedDate(text) {
    const parts = /^(\d{4,})-(\d{2})-(\d{2})$/.exec(text);
    if (!parts) return null;
    return { year: Number(parts[1]), month: Number(parts[2]), day: Number(parts[3]) };
  }

  // Sets the controls to the core's defaults and lists the backup's accounts.
  page.setUpOptions = function (defaults, accounts, changed) {
    byId("from").value = dateValue(defaults.from);
    byId("to").value = dateValue(defaults.to);
    const account = byId("account");
    const all = new Option("All accounts", "-1");
    account.replaceChildren(all, ...accounts.map((name, i) => new Option(name, String(i))));
    account.value = String(defaults.account);
    byId("cleared-only").checked = defaults.clearedOnly;
    byId("reconciled-only").checked = defaults.reconciledOnly;
    byId("opening-balances").checked = defaults.openingBalances;
    byId("date-order").value = defaults.dayFirst ? "day" : "month";
    byId("year-digits").value = defaults.twoDigitYear ? "2" : "4";
    byId("date-separator").value = defaults.dateSeparator;
    byId("time-separator").value = defaults.timeSeparator;
    byId("decimal-symbol").value = defaults.decimalSymbol;
    byId("utf8").checked = defaults.utf8;
    byId("csv-header").checked = defaults.csvHeader;

    const list = byId("qif-type-list");
    list.replaceChildren();
    accounts.forEach((name, i) => {
      const select = document.createElement("select");
      select.id = `qif-type-${i}`;
      select.className = "qif-type";
      for (const [value, text] of QIF_TYPES) select.appendChild(new Option(text, value));
      const label = document.createElement("label");
      label.htmlFor = select.id;
      label.textContent = name;
      list.append(label, select);
    });

    const form = byId("options");
    form.oninput = changed;
    form.onchange = changed;
    form.onsubmit = (event) => event.preventDefault();
  };

  page.readOptions = function () {
    return {
      from: pickedDate(byId("from").value),
      to: pickedDate(byId("to").value),
      account: Number(byId("account").value),
      clearedOnly: byId("cleared-only").checked,
      reconciledOnly: byId("reconciled-only").checked,
      dayFirst: byId("date-order").value === "day",
      twoDigitYear: byId("year-digits").value === "2",
      dateSeparator: byId("date-separator").value,
      timeSeparator: byId("time-separator").value,
      decimalSymbol: byId("decimal-symbol").value,
      openingBalances: byId("opening-balances").checked,
      utf8: byId("utf8").checked,
      csvHeader: byId("csv-header").checked,
      qifTypes: Array.from(document.querySelectorAll(".qif-type"), (s) => Number(s.value)),
    };
  };

  // Marks the controls the core could not take, and says why.
  page.showProblems = function (problems) {
    for (const [problem, id] of Object.entries(CONTROL_OF_PROBLEM)) {
      byId(id).setAttribute("aria-invalid", problems.includes(problem) ? "true" : "false");
    }
    page.fillList(byId("option-problems"), problems.map((p) => PROBLEM_TEXT[p] || p));
  };
})(window.zynPage = window.zynPage || {});
