// The report: how the palette shades, in numbers and in colours named by
// index and hex, with what each finding means for shading and what mends
// it; and a colour's ramp, shown when it is pointed at.
"use strict";

(() => {
  const shadegen = window.shadegen;
  const { $, page, plural, hex } = shadegen;

  function swatch(state, c, extra = "") {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "swatch";
    button.dataset.colour = String(c);
    const chip = document.createElement("span");
    chip.className = "chip";
    chip.style.background = hex(state.shown, c);
    const label = document.createElement("span");
    label.textContent = `${c} ${hex(state.shown, c)}${extra}`;
    button.append(chip, label);
    button.setAttribute("aria-label", `colour ${c}, ${hex(state.shown, c)}${extra}: show its ramp`);
    return button;
  }

  // The colour's ramp from its darkest shade through it to its lightest.
  function showRamp(c) {
    const state = page.state;
    if (!state || c < 0 || c >= state.colours) return;
    const colours = state.report.colours;
    const chain = (lighter) => {
      const out = [];
      for (let x = c, seen = new Set([c]); ;) {
        const next = lighter ? colours[x].lighter : colours[x].darker;
        if (seen.has(next)) break;
        seen.add(next);
        out.push(next);
        x = next;
      }
      return out;
    };
    const darker = chain(false).reverse();
    const lighter = chain(true);
    const list = $("ramp-swatches");
    list.replaceChildren(
      ...darker.map((d) => swatch(state, d)),
      swatch(state, c, " itself"),
      ...lighter.map((l) => swatch(state, l)),
    );
    list.querySelector(`[data-colour="${c}"]`).classList.add("current");
    $("ramp-caption").textContent =
      `Colour ${c} ${hex(state.shown, c)}: ${plural(darker.length, "step")} darker, ${plural(lighter.length, "step")} lighter.`;
    state.pointed = c;
    shadegen.drawing.markRow(state, c);
  }

  function clearRamp() {
    $("row-marker").hidden = true;
    $("ramp-swatches").replaceChildren();
    $("ramp-caption").textContent = "Point at a row of the table, or at a colour, to see its ramp.";
  }

  // The colours that shade badly, each with what it means and what mends it.
  function showReport(state) {
    const { report, colours } = state;
    const rows = [
      ["Colours that are their own step (ramp ends)", report.lighter.ends, report.darker.ends],
      ["Shortest ramp, in steps", report.lighter.shortest, report.darker.shortest],
      ["Median ramp", report.lighter.median.toFixed(1), report.darker.median.toFixed(1)],
      ["Longest ramp", report.lighter.longest, report.darker.longest],
      ["Duplicate colours", report.duplicates, ""],
      ["Isolated colours (no lighter nor darker step)", report.isolated, ""],
    ];
    $("report").tBodies[0].replaceChildren(
      ...rows.map(([what, lighter, darker]) => {
        const tr = document.createElement("tr");
        const th = document.createElement("th");
        th.scope = "row";
        th.textContent = what;
        tr.append(th);
        for (const value of [lighter, darker]) {
          const td = document.createElement("td");
          td.textContent = String(value);
          tr.append(td);
        }
        return tr;
      }),
    );
    $("report-caption").textContent =
      `Of the palette's ${plural(colours, "colour")}. Ramps are the steps from a colour until a colour repeats.`;

    const of = (test) => report.colours.map((r, c) => (test(r) ? c : -1)).filter((c) => c >= 0);
    const groups = [
      {
        colours: of((r) => r.isolated),
        say: "do not shade at all: no colour of the palette is at least as light in red, green and blue together, nor at least as dark. Add a lighter and a darker shade of each, or move it between two colours it should shade to.",
        none: "No colour is isolated: every one has a lighter or a darker step.",
      },
      {
        colours: of((r) => r.lighterEnd && !r.isolated),
        say: "end their ramps lighter: nothing in the palette is lighter in all of red, green and blue, so shading them lighter repeats them. The lightest colours always end here; for any other, add a lighter shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.darkerEnd && !r.isolated),
        say: "end their ramps darker: shading them darker repeats them. The darkest colours always end here; for any other, add a darker shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.duplicateOf >= 0),
        say: "repeat an earlier entry (at the 6 bits a component colours are compared at): they are never a step of anything and shade just as the first does. Make each a little different, or use the entry for another colour.",
        none: "No colour repeats another.",
        extra: (c) => ` = ${report.colours[c].duplicateOf}`,
      },
    ];
    $("named").replaceChildren(
      ...groups
        .filter((g) => g.colours.length || g.none)
        .map((g) => {
          const section = document.createElement("div");
          section.className = "named";
          const p = document.createElement("p");
          p.textContent = g.colours.length ? `${plural(g.colours.length, "colour")} ${g.say}` : g.none;
          section.append(p);
          if (g.colours.length) {
            const list = document.createElement("div");
            list.className = "swatches";
            list.append(...g.colours.map((c) => swatch(state, c, g.extra ? g.extra(c) : "")));
            section.append(list);
          }
          return section;
        }),
    );
  }

  shadegen.report = { showReport, showRamp, clearRamp };
})();
