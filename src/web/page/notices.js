// SPDX-License-Identifier: MIT
// notices.js - what the page tells outside the program: a notice over the desktop that can be put
// away, and the sentence with a reload button when the program cannot run.
const $ = (id) => document.getElementById(id);

// A notice with OK, which puts it away (then gone() is told), or with a button of its own: action
// { label, run }. The notice it returns can be given another text and button, and put away.
export function showNotice(text, action = null, gone = null) {
  const notice = document.createElement('div');
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  const words = document.createElement('span');
  const button = document.createElement('button');
  button.type = 'button';
  let run = null;
  button.addEventListener('click', () => {
    if (run) {
      run();
      return;
    }
    notice.remove();
    if (gone) gone();
  });
  notice.append(words, button);
  const shown = {
    element: notice,
    button,
    update(newText, newAction = null) {
      words.textContent = newText;
      button.textContent = newAction ? newAction.label : 'OK';
      run = newAction ? newAction.run : null;
    },
    remove: () => notice.remove(),
  };
  shown.update(text, action);
  $('notices').appendChild(notice);
  return shown;
}

export function showFatal(sentence) {
  $('fatal-text').textContent = sentence;
  $('fatal').hidden = false;
  $('reload').focus();
}
