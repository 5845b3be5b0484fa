// SPDX-License-Identifier: MIT
// boxes.js - the program's modal boxes as <dialog>s: the message boxes (one at a time, in the
// order asked) and the colour dialog with the custom colours and a full colour chooser.

const $ = (id) => document.getElementById(id);
const hex = (c) => '#' + [c & 255, (c >>> 8) & 255, (c >>> 16) & 255].map((v) => v.toString(16).padStart(2, '0')).join('');
const fromHex = (h) => parseInt(h.slice(1, 3), 16) | (parseInt(h.slice(3, 5), 16) << 8) | (parseInt(h.slice(5, 7), 16) << 16);

// hooks: opening() before a box shows, answered(colour or -1) when the colour dialog closes,
// idle() once no box is open any more.
export function createBoxes(hooks) {
  const box = $('box'), colourDialog = $('colour'), picker = $('picker');
  let queue = [];

  function next() {
    const shown = queue.shift();
    if (!shown) { hooks.idle(); return; }
    box.dataset.kind = shown.kind;
    box.setAttribute('aria-label', shown.title);
    box.querySelector('.title').textContent = shown.title;
    // The program separates lines with a lone carriage return, as its message boxes expect.
    box.querySelector('.text').textContent = shown.text.split('\r').join('\n');
    hooks.opening();
    box.showModal();
  }
  box.addEventListener('close', next);

  function showPicked() {
    $('colour-value').textContent = picker.value.toUpperCase();
    for (const b of $('customs').children) b.setAttribute('aria-checked', String(b.dataset.hex === picker.value));
  }
  picker.addEventListener('input', showPicked);
  colourDialog.addEventListener('close', () => {
    hooks.answered(colourDialog.returnValue === 'ok' ? fromHex(picker.value) : -1);
    next();
  });
  for (const dialog of [box, colourDialog]) {
    // Enter confirms a box, wherever the focus is inside it.
    dialog.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !(e.target instanceof HTMLButtonElement && e.target.value === 'cancel')) {
        e.preventDefault();
        dialog.close('ok');
      }
    });
  }

  return {
    isOpen: () => box.open || colourDialog.open,
    show(kind, title, text) {
      queue.push({ kind, title, text });
      if (!box.open && !colourDialog.open) next();
    },
    // The custom colours as the form keeps them (colorA to colorO), one Tab stop for all of them:
    // the arrow keys move among them and pick the colour, as in a group of radio buttons.
    openColour(initial, customs) {
      const holder = $('customs');
      holder.textContent = '';
      const swatches = customs.map((c, i) => {
        const b = document.createElement('button');
        b.type = 'button';
        b.setAttribute('role', 'radio');
        b.dataset.hex = hex(c);
        b.style.background = hex(c);
        const name = 'color' + String.fromCharCode(65 + i);
        b.setAttribute('aria-label', `${name}=${(c >>> 0).toString(16).padStart(6, '0').toUpperCase()}`);
        b.title = b.getAttribute('aria-label');
        b.tabIndex = -1;
        b.addEventListener('click', () => pick(b));
        holder.appendChild(b);
        return b;
      });
      const columns = 5;
      function pick(b) {
        picker.value = b.dataset.hex;
        showPicked();
        for (const other of swatches) other.tabIndex = other === b ? 0 : -1;
        b.focus();
      }
      holder.onkeydown = (e) => {
        const at = swatches.indexOf(document.activeElement);
        if (at < 0) return;
        const step = { ArrowRight: 1, ArrowDown: columns, ArrowLeft: -1, ArrowUp: -columns }[e.key];
        let to = -1;
        if (step) to = Math.max(0, Math.min(swatches.length - 1, at + step));
        else if (e.key === 'Home') to = 0;
        else if (e.key === 'End') to = swatches.length - 1;
        else if (e.key === ' ') to = at;
        if (to < 0) return;
        e.preventDefault();
        pick(swatches[to]);
      };
      picker.value = hex(initial);
      showPicked();
      const chosen = swatches.find((b) => b.dataset.hex === picker.value) || swatches[0];
      if (chosen) chosen.tabIndex = 0;
      hooks.opening();
      colourDialog.returnValue = '';
      colourDialog.showModal();
    },
    clear() { queue = []; },
  };
}
