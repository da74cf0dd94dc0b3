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

  // The colour's ramp from its darkest shade through it to its lightest, as
  // swatches, and what to say of it.
  function rampOf(state, c) {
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
    return {
      swatches: [
        ...darker.map((d) => swatch(state, d)),
        swatch(state, c, " itself"),
        ...lighter.map((l) => swatch(state, l)),
      ],
      caption: `Colour ${c} ${hex(state.shown, c)}, ${colours[c].name}: ${plural(darker.length, "step")} darker, ${plural(lighter.length, "step")} lighter.`,
    };
  }

  // The ramp next to the element tapped or clicked, on screen.
  function popRamp(c, near) {
    const state = page.state;
    if (!state || c < 0 || c >= state.colours) return;
    const { swatches, caption } = rampOf(state, c);
    const pop = $("ramp-pop");
    $("ramp-pop-caption").textContent = caption;
    $("ramp-pop-swatches").replaceChildren(...swatches);
    pop.hidden = false;
    const box = near.getBoundingClientRect ? near.getBoundingClientRect() : near;
    const width = pop.offsetWidth;
    const height = pop.offsetHeight;
    const left = Math.max(4, Math.min(box.left, window.innerWidth - width - 4));
    const below = box.bottom + 6;
    const top = below + height < window.innerHeight ? below : Math.max(4, box.top - height - 6);
    pop.style.left = `${left}px`;
    pop.style.top = `${top}px`;
  }

  function closeRamp() {
    $("ramp-pop").hidden = true;
  }

  // The colour's ramp from its darkest shade through it to its lightest.
  function showRamp(c) {
    const state = page.state;
    if (!state || c < 0 || c >= state.colours) return;
    const { swatches, caption } = rampOf(state, c);
    const list = $("ramp-swatches");
    list.replaceChildren(...swatches);
    list.querySelector(`[data-colour="${c}"]`).classList.add("current");
    $("ramp-caption").textContent = caption;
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
      [
        "Hue jumps (steps that turn a colour into another)",
        report.colours.filter((r) => r.lighterJump).length,
        report.colours.filter((r) => r.darkerJump).length,
      ],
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
    // Each finding in words for one colour and for more.
    const groups = [
      {
        colours: of((r) => r.isolated),
        one: "colour does not shade at all: no colour of the palette is at least as light in red, green and blue together, nor at least as dark. Add a lighter and a darker shade of it, or move it between two colours it should shade to.",
        many: "colours do not shade at all: no colour of the palette is at least as light in red, green and blue together, nor at least as dark. Add a lighter and a darker shade of each, or move them between colours they should shade to.",
        none: "No colour is isolated: every one has a lighter or a darker step.",
      },
      {
        colours: of((r) => r.lighterEnd && !r.isolated),
        one: "colour ends its ramp lighter: nothing in the palette is lighter in all of red, green and blue, so shading it lighter repeats it. The lightest colour always ends here; for any other, add a lighter shade of it.",
        many: "colours end their ramps lighter: nothing in the palette is lighter in all of red, green and blue, so shading them lighter repeats them. The lightest colours always end here; for any other, add a lighter shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.darkerEnd && !r.isolated),
        one: "colour ends its ramp darker: shading it darker repeats it. The darkest colour always ends here; for any other, add a darker shade of it.",
        many: "colours end their ramps darker: shading them darker repeats them. The darkest colours always end here; for any other, add a darker shade of it.",
        none: "",
      },
      {
        colours: of((r) => r.duplicateOf >= 0),
        one: "colour repeats an earlier one, as far as the table can tell them apart: it is never a step of anything and shades just as the first does. Make it a little different, or use the entry for another colour.",
        many: "colours repeat earlier ones, as far as the table can tell them apart: they are never a step of anything and shade just as the first does. Make each a little different, or use the entries for other colours.",
        none: "No colour repeats another.",
        extra: (c) => ` = ${report.colours[c].duplicateOf}`,
      },
    ];
    const sections = groups
      .filter((g) => g.colours.length || g.none)
      .map((g) => {
        const section = document.createElement("div");
        section.className = "named";
        const p = document.createElement("p");
        const n = g.colours.length;
        p.textContent = n ? `${n.toLocaleString("en")} ${n === 1 ? g.one : g.many}` : g.none;
        section.append(p);
        if (n) {
          const list = document.createElement("div");
          list.className = "swatches";
          list.append(...g.colours.map((c) => swatch(state, c, g.extra ? g.extra(c) : "")));
          section.append(list);
        }
        return section;
      });
    sections.unshift(hueJumps(state));
    $("named").replaceChildren(...sections);
    showPalette(state);
  }

  // Each step that turns a colour into another, in words, with swatches:
  // "11 -> 4: green turns maroon one step darker".
  function hueJumps(state) {
    const { report } = state;
    const jumps = [];
    report.colours.forEach((r, c) => {
      if (r.lighterJump) jumps.push([c, r.lighter, "lighter"]);
      if (r.darkerJump) jumps.push([c, r.darker, "darker"]);
    });
    const section = document.createElement("div");
    section.className = "named";
    const p = document.createElement("p");
    p.textContent = jumps.length
      ? `${plural(jumps.length, "step")} ${jumps.length === 1 ? "turns" : "turn"} a colour into another: shading along ${jumps.length === 1 ? "it" : "them"}, a ramp leaves its hue. Mending adds colours that keep each ramp in its hue.`
      : "No step turns a colour into another: every ramp keeps its hue.";
    section.append(p);
    for (const [c, d, way] of jumps) {
      const line = document.createElement("div");
      line.className = "jump";
      const words = document.createElement("span");
      words.className = "words";
      words.textContent = `${c} → ${d}: ${report.colours[c].name} turns ${report.colours[d].name} one step ${way}`;
      line.append(swatch(state, c), "→", swatch(state, d), words);
      section.append(line);
    }
    return section;
  }

  // The palette's colours, those a mend added marked.
  function showPalette(state) {
    const chips = [];
    for (let c = 0; c < state.colours; ++c) {
      const chip = swatch(state, c);
      if (state.added !== undefined && c >= state.added) {
        chip.classList.add("added");
        chip.setAttribute("aria-label", `colour ${c}, ${hex(state.shown, c)}, added by mending: show its ramp`);
      }
      chips.push(chip);
    }
    $("palette-strip").replaceChildren(...chips);
  }

  shadegen.report = { showReport, showRamp, clearRamp, popRamp, closeRamp };
})();
