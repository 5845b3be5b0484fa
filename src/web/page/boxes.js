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
    openColour(initial, customs) {
      const holder = $('customs');
      holder.textContent = '';
      for (const c of customs) {
        const b = document.createElement('button');
        b.type = 'button';
        b.setAttribute('role', 'radio');
        b.dataset.hex = hex(c);
        b.style.background = hex(c);
        b.setAttribute('aria-label', hex(c).toUpperCase());
        b.addEventListener('click', () => { picker.value = b.dataset.hex; showPicked(); });
        holder.appendChild(b);
      }
      picker.value = hex(initial);
      showPicked();
      hooks.opening();
      colourDialog.returnValue = '';
      colourDialog.showModal();
    },
    clear() { queue = []; },
  };
}
