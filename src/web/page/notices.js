// SPDX-License-Identifier: MIT
// notices.js - what the page tells outside the program: a notice over the desktop that can be put
// away, and the sentence with a reload button when the program cannot run.
const $ = (id) => document.getElementById(id);

export function showNotice(text) {
  const notice = document.createElement('div');
  notice.className = 'notice';
  notice.setAttribute('role', 'status');
  const words = document.createElement('span');
  words.textContent = text;
  const dismiss = document.createElement('button');
  dismiss.type = 'button';
  dismiss.textContent = 'OK';
  dismiss.addEventListener('click', () => notice.remove());
  notice.append(words, dismiss);
  $('notices').appendChild(notice);
}

export function showFatal(sentence) {
  $('fatal-text').textContent = sentence;
  $('fatal').hidden = false;
  $('reload').focus();
}
