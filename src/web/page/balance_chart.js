// Each account's balance over time as an SVG line chart: one line per account, a
// date axis, an amount axis, and a tip with the date and balance of the point nearest
// the pointer. The core gives the points, and the texts of the one the tip shows.
(function (page) {
  const SVG = "http://www.w3.org/2000/svg";
  const WIDTH = 900;
  const HEIGHT = 360;
  const LEFT = 90;
  const RIGHT = 20;
  const TOP = 20;
  const BOTTOM = 40;
  const COLOURS = ["#1f6fc5", "#c0392b", "#2e8b57", "#8e44ad", "#d35400", "#16a085",
                   "#7f8c8d", "#b7950b"];

  function element(name, attributes, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, value);
    if (text !== undefined) node.textContent = text;
    return node;
  }

  // Round steps for an axis: 1, 2 or 5 times a power of ten.
  function step(span, count) {
    const raw = span / count;
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const factor of [1, 2, 5, 10]) {
      if (factor * power >= raw) return factor * power;
    }
    return 10 * power;
  }

  // A line's balances as amounts: hundredths or whole units.
  function amounts(line) {
    const divisor = line.twoPlaces ? 100 : 1;
    return line.balances.map((units) => units / divisor);
  }

  // A line's points for its path: "x,y x,y ...".
  function pathPoints(line, values, x, y) {
    const points = new Array(line.days.length);
    for (let j = 0; j < points.length; j++) {
      points[j] = `${x(line.days[j]).toFixed(1)},${y(values[j]).toFixed(1)}`;
    }
    return points.join(" ");
  }

  page.drawChart = function (container, lines) {
    const core = page.core();
    container.replaceChildren();
    const shown = lines.filter((line) => line.days.length > 0);
    if (shown.length === 0) {
      container.textContent = "No transaction has a date.";
      return;
    }
    const values = shown.map(amounts);
    let firstDay = Infinity;
    let lastDay = -Infinity;
    let low = 0;
    let high = 0;
    shown.forEach((line, i) => {
      firstDay = Math.min(firstDay, line.days[0]);
      lastDay = Math.max(lastDay, line.days[line.days.length - 1]);
      for (const value of values[i]) {
        low = Math.min(low, value);
        high = Math.max(high, value);
      }
    });
    if (lastDay === firstDay) lastDay = firstDay + 1;
    if (high === low) high = low + 1;
    const x = (day) => LEFT + ((day - firstDay) / (lastDay - firstDay)) * (WIDTH - LEFT - RIGHT);
    const y = (value) => TOP + ((high - value) / (high - low)) * (HEIGHT - TOP - BOTTOM);

    const svg = element("svg", {
      viewBox: `0 0 ${WIDTH} ${HEIGHT + 24 * shown.length}`,
      role: "img",
      "aria-label": "Balance of each account over time",
    });
    const amountStep = step(high - low, 6);
    for (let value = Math.ceil(low / amountStep) * amountStep; value <= high; value += amountStep) {
      svg.appendChild(element("line", { class: "grid", x1: LEFT, x2: WIDTH - RIGHT, y1: y(value), y2: y(value) }));
      svg.appendChild(element("text", { x: LEFT - 6, y: y(value) + 4, "text-anchor": "end", class: "amount-label" },
                              core.unitsText(Math.round(value * 100), true)));
    }
    const dayStep = Math.max(1, Math.round(step(lastDay - firstDay, 6)));
    for (let day = Math.ceil(firstDay / dayStep) * dayStep; day <= lastDay; day += dayStep) {
      svg.appendChild(element("line", { class: "axis", x1: x(day), x2: x(day), y1: HEIGHT - BOTTOM, y2: HEIGHT - BOTTOM + 5 }));
      svg.appendChild(element("text", { x: x(day), y: HEIGHT - BOTTOM + 18, "text-anchor": "middle", class: "date-label" },
                              core.dayText(day)));
    }
    svg.appendChild(element("line", { class: "axis", x1: LEFT, x2: WIDTH - RIGHT, y1: HEIGHT - BOTTOM, y2: HEIGHT - BOTTOM }));
    svg.appendChild(element("line", { class: "axis", x1: LEFT, x2: LEFT, y1: TOP, y2: HEIGHT - BOTTOM }));
    svg.appendChild(element("text", { x: 12, y: TOP - 6, class: "axis-title" }, "Balance"));
    svg.appendChild(element("text", { x: WIDTH - RIGHT, y: HEIGHT - 4, "text-anchor": "end", class: "axis-title" }, "Date"));

    shown.forEach((line, i) => {
      const colour = COLOURS[i % COLOURS.length];
      svg.appendChild(element("polyline", { class: "balance", fill: "none", stroke: colour, "stroke-width": 1.5,
                                            points: pathPoints(line, values[i], x, y), "data-account": line.account }));
      const legendY = HEIGHT + 12 + 24 * i;
      svg.appendChild(element("line", { x1: LEFT, x2: LEFT + 24, y1: legendY, y2: legendY, stroke: colour, "stroke-width": 3 }));
      svg.appendChild(element("text", { x: LEFT + 30, y: legendY + 4, class: "legend" }, `${line.account} (${line.currency})`));
    });

    // The tip: the point nearest the pointer, of any line.
    const tip = element("g", { class: "tip", visibility: "hidden" });
    const marker = element("circle", { r: 4, fill: "none", stroke: "#1d232b" });
    const box = element("rect", { rx: 3, height: 22 });
    const label = element("text", {});
    tip.append(marker, box, label);
    svg.appendChild(tip);
    svg.addEventListener("mousemove", (event) => {
      const matrix = svg.getScreenCTM().inverse();
      const pointer = new DOMPoint(event.clientX, event.clientY).matrixTransform(matrix);
      let best = null;
      shown.forEach((line, i) => {
        // The last point on or before the pointer's day, and the one after it.
        let lo = 0;
        let hi = line.days.length - 1;
        const day = firstDay + ((pointer.x - LEFT) / (WIDTH - LEFT - RIGHT)) * (lastDay - firstDay);
        while (lo < hi) {
          const mid = (lo + hi + 1) >> 1;
          if (line.days[mid] <= day) lo = mid;
          else hi = mid - 1;
        }
        for (const j of [lo, Math.min(lo + 1, line.days.length - 1)]) {
          const dx = x(line.days[j]) - pointer.x;
          const dy = y(values[i][j]) - pointer.y;
          const distance = dx * dx + dy * dy;
          if (!best || distance < best.distance) best = { distance, line, j, i };
        }
      });
      const px = x(best.line.days[best.j]);
      const py = y(values[best.i][best.j]);
      marker.setAttribute("cx", px);
      marker.setAttribute("cy", py);
      const date = core.dayText(best.line.days[best.j]);
      const balance = core.unitsText(best.line.balances[best.j], best.line.twoPlaces);
      label.textContent = `${best.line.account}: ${date}, ${balance} ${best.line.currency}`;
      const width = label.textContent.length * 7 + 12;
      const left = Math.min(px + 8, WIDTH - width);
      box.setAttribute("x", left);
      box.setAttribute("y", py - 30);
      box.setAttribute("width", width);
      label.setAttribute("x", left + 6);
      label.setAttribute("y", py - 15);
      tip.setAttribute("visibility", "visible");
    });
    svg.addEventListener("mouseleave", () => tip.setAttribute("visibility", "hidden"));
    container.appendChild(svg);
  };
})(window.zynPage = window.zynPage || {});
