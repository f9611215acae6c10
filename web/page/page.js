// The page cnp.html: one CNP checked or generated in the page itself, a
// register checked in a worker, all by libcnp and cnp compiled to
// WebAssembly (createCnpModule, bindModule: the shared script before this
// one). Every text from a CNP or a file reaches the page as textContent,
// never as markup.
(() => {
  'use strict';

  const WORDS = {
    ro: {
      title: 'Verificare CNP',
      privacy: 'Totul se face in aceasta pagina, pe acest calculator: nimic nu este trimis nicaieri, nici CNP-urile, nici fisierele.',
      checkTitle: 'Verifica un CNP',
      cnpLabel: 'CNP',
      cnpHint: '13 cifre; spatiile si cratimele sunt ignorate.',
      checkButton: 'Verifica',
      valid: 'CNP valid',
      invalid: 'CNP invalid',
      empty: 'Scrieti un CNP.',
      sex: 'Sex',
      birthDate: 'Data nasterii',
      county: 'Judet',
      registry: 'Numar de registru',
      control: 'Cifra de control',
      noSex: 'nespecificat',
      noCentury: '(secol nescris)',
      noCounty: 'cod fara judet',
      generateTitle: 'Genereaza un CNP',
      any: 'Oricare',
      male: 'Masculin',
      female: 'Feminin',
      birthDateOptional: 'Data nasterii (optional)',
      generateButton: 'Genereaza',
      generatedLabel: 'CNP generat',
      checkGenerated: 'Verifica-l',
      registerTitle: 'Verifica un registru',
      registerLead: 'Alegeti sau trageti aici exportul registrului: CSV, TSV sau text Unicode (UTF-16), cu un rand de antet; un registru de calcul (xlsx, ods) se salveaza intai ca CSV. Fisierul este citit doar de aceasta pagina si nu este trimis nicaieri.',
      fileLabel: 'Fisierul registrului',
      dropHint: 'sau trageti fisierul aici',
      columnLabel: 'Coloana cu CNP-uri',
      delimiterLabel: 'Separator',
      delimiterAuto: 'Automat',
      delimiterComma: 'Virgula ( , )',
      delimiterSemicolon: 'Punct si virgula ( ; )',
      delimiterTab: 'Tab',
      delimiterBar: 'Bara ( | )',
      skipRowsLabel: 'Randuri deasupra antetului',
      registerButton: 'Verifica registrul',
      stopButton: 'Opreste',
      progressLabel: 'Citit din fisier',
      resultTitle: 'Rezultat',
      download: 'Descarca copia adnotata (CSV)',
      downloadHint: 'Fiecare rand al copiei incepe cu coloanele cnp_valid si cnp_reason; copia se deschide in Excel cu diacriticele corecte.',
      rowsTitle: 'Randuri de corectat',
      rowHeading: 'Rand',
      reasonHeading: 'Motiv',
      messages: (count) => `Mesajele programului cnp despre fisier (${count}, in engleza)`,
      checked: 'CNP-uri verificate',
      validCount: 'valide',
      invalidCount: 'invalide',
      blank: 'celule goale',
      faulty: 'randuri fara CNP de verificat',
      length: 'lungime gresita',
      non_digit: 'caracter care nu e cifra',
      first_digit_zero: 'prima cifra 0',
      month: 'luna inexistenta',
      day: 'zi inexistenta',
      control_digit: 'cifra de control gresita',
      noRows: 'Nu e nimic de corectat.',
      rowsShown: (shown, all) => `Sunt aratate primele ${shown} din ${all}; toate sunt in copia adnotata.`,
      reading: (percent) => `Se verifica... ${percent}% din fisier`,
      copying: (percent) => `Se pregateste copia adnotata... ${percent}%`,
      done: (counts) => `Gata: ${counts.checked} CNP-uri verificate, ${counts.invalid} invalide.`,
      stopped: 'Verificarea a fost oprita.',
      refused: 'Fisierul nu a putut fi verificat.',
      workbook: 'Fisierul este un registru de calcul (xlsx, ods sau xls), pe care aceasta pagina nu il citeste: salvati foaia ca CSV (UTF-8) si alegeti acel fisier.',
      noHeader: 'Antetul nu are coloane.',
      chooseColumn: 'Alegeti coloana cu CNP-uri, apoi Verifica registrul.',
      fileSize: (name, size) => `${name} (${size})`,
      columnChoice: (number, name) => `${number}: ${name}`,
      failed: 'Pagina nu a putut porni: ',
    },
    en: {
      title: 'CNP check',
      privacy: 'Everything happens in this page, on this computer: nothing is sent anywhere, neither the CNPs nor the files.',
      checkTitle: 'Check a CNP',
      cnpLabel: 'CNP',
      cnpHint: '13 digits; spaces and dashes are ignored.',
      checkButton: 'Check',
      valid: 'Valid CNP',
      invalid: 'Invalid CNP',
      empty: 'Type a CNP.',
      sex: 'Sex',
      birthDate: 'Birth date',
      county: 'County',
      registry: 'Registry number',
      control: 'Control digit',
      noSex: 'not given',
      noCentury: '(century not written)',
      noCounty: 'no county of that code',
      generateTitle: 'Generate a CNP',
      any: 'Any',
      male: 'Male',
      female: 'Female',
      birthDateOptional: 'Birth date (optional)',
      generateButton: 'Generate',
      generatedLabel: 'Generated CNP',
      checkGenerated: 'Check it',
      registerTitle: 'Check a register',
      registerLead: 'Choose or drop the register\'s export here: CSV, TSV or Unicode text (UTF-16), with a header row; save a workbook (xlsx, ods) as CSV first. Only this page reads the file; it is sent nowhere.',
      fileLabel: 'Register file',
      dropHint: 'or drop the file here',
      columnLabel: 'Column of CNPs',
      delimiterLabel: 'Delimiter',
      delimiterAuto: 'Automatic',
      delimiterComma: 'Comma ( , )',
      delimiterSemicolon: 'Semicolon ( ; )',
      delimiterTab: 'Tab',
      delimiterBar: 'Vertical bar ( | )',
      skipRowsLabel: 'Lines above the header',
      registerButton: 'Check the register',
      stopButton: 'Stop',
      progressLabel: 'Read from the file',
      resultTitle: 'Result',
      download: 'Download the annotated copy (CSV)',
      downloadHint: 'Each row of the copy starts with the columns cnp_valid and cnp_reason; Excel opens it with its diacritics right.',
      rowsTitle: 'Rows to correct',
      rowHeading: 'Row',
      reasonHeading: 'Reason',
      messages: (count) => `The cnp program's messages about the file (${count})`,
      checked: 'CNPs checked',
      validCount: 'valid',
      invalidCount: 'invalid',
      blank: 'blank cells',
      faulty: 'rows without a CNP to check',
      length: 'wrong length',
      non_digit: 'a character that is not a digit',
      first_digit_zero: 'first digit 0',
      month: 'no such month',
      day: 'no such day',
      control_digit: 'wrong control digit',
      noRows: 'Nothing to correct.',
      rowsShown: (shown, all) => `The first ${shown} of ${all} are shown; all of them are in the annotated copy.`,
      reading: (percent) => `Checking... ${percent}% of the file`,
      copying: (percent) => `Preparing the annotated copy... ${percent}%`,
      done: (counts) => `Done: ${counts.checked} CNPs checked, ${counts.invalid} invalid.`,
      stopped: 'The check was stopped.',
      refused: 'The file could not be checked.',
      workbook: 'The file is a workbook (xlsx, ods or xls), which this page does not read: save its sheet as CSV (UTF-8) and choose that file.',
      noHeader: 'The header has no columns.',
      chooseColumn: 'Choose the column of CNPs, then Check the register.',
      fileSize: (name, size) => `${name} (${size})`,
      columnChoice: (number, name) => `${number}: ${name}`,
      failed: 'The page could not start: ',
    },
  };

  // Rows to correct the page lists; the annotated copy has them all.
  const ROWS_SHOWN = 1000;
  // The first bytes of a file, read to show its header's columns.
  const HEADER_BYTES = 64 * 1024;

  let language = 'ro';
  let cnp = null;
  let wasmBytes = null;
  let worker = null;
  let workerUrl = null;
  let registerFile = null;
  let downloadUrl = null;
  let lastResult = null;
  let lastChecked = null;

  const $ = (id) => document.getElementById(id);
  const say = (key, ...values) => {
    const words = WORDS[language][key];
    return typeof words === 'function' ? words(...values) : words;
  };

  // The module's bytes, inlined gzipped in base64.
  async function inlinedModule() {
    const binary = atob($('cnp-wasm').textContent.trim());
    const packed = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i)
      packed[i] = binary.charCodeAt(i);
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(unpacked).arrayBuffer());
  }

  function element(tag, text, className) {
    const made = document.createElement(tag);
    if (text !== undefined)
      made.textContent = text;
    if (className)
      made.className = className;
    return made;
  }

  function fail(error) {
    const failure = $('failure');
    failure.textContent = say('failed') + (error?.message ?? String(error));
    failure.hidden = false;
  }

  // Language.

  function applyLanguage() {
    document.documentElement.lang = language;
    for (const labelled of document.querySelectorAll('[data-text]'))
      labelled.textContent = say(labelled.dataset.text);
    $('language-ro').setAttribute('aria-pressed', String(language === 'ro'));
    $('language-en').setAttribute('aria-pressed', String(language === 'en'));
    fillCounties();
    if (lastChecked !== null)
      showVerdict(lastChecked);
    if (lastResult !== null)
      showResult(lastResult);
    if (registerFile !== null)
      $('file-name').textContent = say('fileSize', registerFile.name, sizeText(registerFile.size));
    $('messages-summary').textContent = say('messages', $('messages').children.length);
  }

  function chooseLanguage(chosen) {
    language = chosen;
    applyLanguage();
  }

  // One CNP.

  function birthText(decoded) {
    if (decoded.birth_date !== null) {
      if (language === 'ro')
        return `${decoded.day} ${decoded.month_name} ${decoded.year}`;
      const [year, month, day] = decoded.birth_date.split('-').map(Number);
      return new Intl.DateTimeFormat('en-GB', { dateStyle: 'long', timeZone: 'UTC' })
        .format(new Date(Date.UTC(year, month - 1, day)));
    }
    const yearOfCentury = String(decoded.year_of_century).padStart(2, '0');
    if (decoded.year === null && decoded.month !== null && decoded.day !== null)
      return `${decoded.day} ${decoded.month_name} ..${yearOfCentury} ${say('noCentury')}`;
    return '—';
  }

  function showVerdict(typed) {
    lastChecked = typed;
    const judged = cnp.judgedText(typed);
    const verdict = $('verdict');
    const fields = $('fields');
    if (judged === '') {
      verdict.textContent = say('empty');
      verdict.className = 'verdict';
      $('reason').textContent = '';
      fields.hidden = true;
      return;
    }
    const decoded = cnp.decode(judged, { language });
    verdict.textContent = decoded.valid ? `✓ ${say('valid')}` : `✗ ${say('invalid')}`;
    verdict.className = decoded.valid ? 'verdict valid' : 'verdict invalid';
    $('reason').textContent = decoded.reason ?? '';
    fields.hidden = decoded.county_code === null;
    if (fields.hidden)
      return;
    $('field-sex').textContent = decoded.sex_text ?? say('noSex');
    $('field-birth').textContent = birthText(decoded);
    $('field-county').textContent = `${decoded.county_code} — ${decoded.county ?? say('noCounty')}`;
    $('field-registry').textContent = String(decoded.registry_number).padStart(3, '0');
    $('field-control').textContent = String(decoded.control_digit);
  }

  // Generating.

  function fillCounties() {
    const select = $('county');
    const chosen = select.value;
    while (select.options.length > 1)
      select.remove(1);
    const counties = cnp.counties().sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    for (const county of counties) {
      const option = element('option', `${county.name} (${county.abbreviation})`);
      option.value = String(county.code);
      select.append(option);
    }
    select.value = chosen;
  }

  function generateOne(event) {
    event.preventDefault();
    const options = { n: 1 };
    const sex = document.querySelector('input[name="sex"]:checked').value;
    if (sex !== '')
      options.sex = sex;
    if ($('born').value !== '')
      options.born = $('born').value;
    if ($('county').value !== '')
      options.county = Number($('county').value);
    try {
      const [made] = cnp.generate(options);
      $('generated').value = made;
      $('generate-error').textContent = '';
      $('check-generated').disabled = false;
    } catch (error) {
      $('generated').value = '';
      $('generate-error').textContent = error.message;
      $('check-generated').disabled = true;
    }
  }

  function checkGenerated() {
    $('typed').value = $('generated').value;
    showVerdict($('typed').value);
    $('typed').focus();
  }

  // A register.

  function sizeText(bytes) {
    const units = language === 'ro' ? ['octeti', 'KiB', 'MiB', 'GiB'] : ['bytes', 'KiB', 'MiB', 'GiB'];
    let size = bytes;
    let unit = 0;
    while (size >= 1024 && unit < units.length - 1) {
      size /= 1024;
      ++unit;
    }
    return `${unit === 0 ? size : size.toFixed(1)} ${units[unit]}`;
  }

  function registerOptions() {
    const options = { language };
    if ($('delimiter').value !== '')
      options.delimiter = $('delimiter').value;
    const skip = $('skip-rows').value.trim();
    if (skip !== '' && skip !== '0')
      options.skipRows = skip;
    return options;
  }

  // cnp's messages, in English, under a summary; opened when they are all
  // there is to say.
  function showMessages(messages, open = false) {
    $('messages').replaceChildren(...messages.map((message) => element('li', message)));
    $('messages-summary').textContent = say('messages', messages.length);
    $('messages-area').hidden = messages.length === 0;
    $('messages-area').open = open;
  }

  // What the status says of a file refused: a workbook is to be saved as
  // CSV first.
  function refusedStatus(refusal) {
    return refusal === 'workbook' ? 'workbook' : 'refused';
  }

  // The header's columns read again from the first bytes of the file, once
  // the delimiter or the lines above the header are chosen.
  async function readHeader() {
    const bytes = new Uint8Array(await registerFile.slice(0, HEADER_BYTES).arrayBuffer());
    const register = cnp.openRegister('page', { ...registerOptions(), column: 1, name: registerFile.name });
    try {
      register.feed(bytes);
      register.finish();
      showHeader({ header: register.header(), refused: register.refused(), messages: register.takeMessages() });
    } finally {
      register.close();
    }
  }

  // The header's columns to choose the CNP column from, the first named
  // like one chosen; or why the file was refused.
  function showHeader({ header, refused, messages }) {
    const select = $('column');
    select.replaceChildren();
    const names = refused ? [] : header?.names ?? [];
    names.forEach((name, index) => {
      const option = element('option', say('columnChoice', index + 1, name));
      option.value = String(index + 1);
      select.append(option);
    });
    const likeCnp = refused ? [] : header?.cnpColumns ?? [];
    if (likeCnp.length > 0)
      select.value = String(likeCnp[0]);
    $('register-form').hidden = names.length === 0;
    showMessages(refused ? messages : [], true);
    if (!refused && names.length === 0)
      $('register-status').textContent = say('noHeader');
    if (refused)
      $('register-status').textContent = say(refusedStatus(refused));
  }

  async function chooseFile(file) {
    if (!file)
      return;
    stopCheck();
    registerFile = file;
    forgetResult();
    // A new file is read with the options detected afresh.
    $('delimiter').value = '';
    $('skip-rows').value = '0';
    $('register-form').hidden = true;
    $('file-name').textContent = say('fileSize', file.name, sizeText(file.size));
    // The worker reads the header from the file's first bytes and goes on
    // to check the column named like one of CNPs, if there is one.
    startCheck(undefined, null);
  }

  function workerSource() {
    return `${$('cnp-shared').textContent}\n${$('cnp-worker').textContent}`;
  }

  function startWorker() {
    if (worker !== null)
      return worker;
    if (workerUrl === null)
      workerUrl = URL.createObjectURL(new Blob([workerSource()], { type: 'text/javascript' }));
    worker = new Worker(trustedUrl(workerUrl));
    worker.onmessage = ({ data }) => onWorkerMessage(data);
    worker.onerror = (event) => {
      event.preventDefault();
      finishCheck();
      $('register-status').textContent = say('refused');
      showMessages([event.message ?? ''], true);
    };
    worker.postMessage({ type: 'load', wasm: wasmBytes });
    return worker;
  }

  function forgetResult() {
    lastResult = null;
    if (downloadUrl !== null)
      URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    $('copy-status').textContent = '';
  }

  // A check of the chosen column, or with `column` null of the one the
  // worker finds named like a column of CNPs.
  function startCheck(event, column = $('column').value) {
    event?.preventDefault();
    if (registerFile === null)
      return;
    stopCheck();
    forgetResult();
    $('results').hidden = true;
    showMessages([]);
    $('progress').value = 0;
    $('progress-area').hidden = false;
    $('register-start').disabled = true;
    $('register-stop').hidden = false;
    $('register').setAttribute('aria-busy', 'true');
    $('register-status').textContent = say('reading', 0);
    startWorker().postMessage({
      type: 'check',
      file: registerFile,
      options: { ...registerOptions(), column, name: registerFile.name, rowLimit: ROWS_SHOWN },
    });
  }

  function finishCheck() {
    $('register').setAttribute('aria-busy', 'false');
    $('progress-area').hidden = true;
    $('register-start').disabled = false;
    $('register-stop').hidden = true;
  }

  function stopCheck() {
    if (worker === null || $('register-stop').hidden)
      return;
    worker.terminate();
    worker = null;
    finishCheck();
    $('register-status').textContent = say('stopped');
    $('copy-status').textContent = '';
  }

  // The worker's first pass ends with the counts and the rows ('checked'),
  // its second with the annotated copy ('copied').
  function onWorkerMessage(data) {
    if (data.type === 'header') {
      showHeader(data);
      if (data.refused || data.header?.cnpColumns?.length === 0 || data.header === null) {
        finishCheck();
        if (!data.refused)
          $('register-status').textContent = data.header === null ? say('noHeader') : say('chooseColumn');
      }
    } else if (data.type === 'progress') {
      const percent = data.total === 0 ? 100 : Math.floor((100 * data.read) / data.total);
      if (data.pass === 'check') {
        $('progress').value = percent;
        $('register-status').textContent = say('reading', percent);
      } else {
        $('copy-status').textContent = say('copying', percent);
      }
    } else if (data.type === 'checked') {
      lastResult = data;
      $('progress-area').hidden = true;
      showResult(data);
      if (data.refused)
        finishCheck();
      else
        $('copy-status').textContent = say('copying', 0);
    } else if (data.type === 'copied') {
      downloadUrl = URL.createObjectURL(data.output);
      showDownload();
      finishCheck();
    } else if (data.type === 'failed') {
      finishCheck();
      $('register-status').textContent = say('refused');
      showMessages([data.message], true);
    }
  }

  function countRow(label, value, className) {
    const row = element('tr');
    row.append(element('th', label, className), element('td', String(value), 'number'));
    return row;
  }

  function showResult(result) {
    showMessages(result.messages, result.refused);
    if (result.refused) {
      $('register-status').textContent = say(refusedStatus(result.refused));
      return;
    }
    const { counts } = result;
    $('register-status').textContent = say('done', counts);
    const rows = [countRow(say('checked'), counts.checked), countRow(say('validCount'), counts.valid),
      countRow(say('invalidCount'), counts.invalid)];
    for (const [fault, count] of Object.entries(counts.byFault)) {
      if (count > 0)
        rows.push(countRow(say(fault), count, 'fault'));
    }
    rows.push(countRow(say('blank'), counts.blank));
    if (counts.faulty > 0)
      rows.push(countRow(say('faulty'), counts.faulty));
    $('counts').tBodies[0].replaceChildren(...rows);

    showDownload();

    const all = counts.invalid + counts.faulty;
    $('rows-note').textContent = all === 0 ? say('noRows') : all > result.rows.length ? say('rowsShown', result.rows.length, all) : '';
    $('rows').hidden = all === 0;
    $('rows').tBodies[0].replaceChildren(...result.rows.map((row) => {
      const line = element('tr');
      line.append(element('td', String(row.row), 'number'), element('td', row.cnp ?? '', 'cnp'), element('td', row.reason));
      return line;
    }));
    $('results').hidden = false;
  }

  // The link to the annotated copy once it is made; until then a link
  // without a target, which neither a click nor Tab reaches.
  function showDownload() {
    const link = $('download');
    if (downloadUrl === null) {
      link.removeAttribute('href');
      link.setAttribute('aria-disabled', 'true');
      return;
    }
    link.href = downloadUrl;
    link.download = annotatedName(lastResult.name, lastResult.delimiter);
    link.removeAttribute('aria-disabled');
    $('copy-status').textContent = '';
  }

  // The copy keeps the register's delimiter: a spreadsheet opens a .csv
  // split at commas or semicolons, and tabs as text (.txt).
  function annotatedName(name, delimiter) {
    const dot = name.lastIndexOf('.');
    return `${dot > 0 ? name.slice(0, dot) : name}-cnp.${delimiter === '\t' ? 'txt' : 'csv'}`;
  }

  // A worker's URL as Trusted Types ask for it where the browser has them.
  let urlPolicy = null;
  function trustedUrl(url) {
    if (typeof trustedTypes === 'undefined')
      return url;
    urlPolicy ??= trustedTypes.createPolicy('cnp-worker', {
      createScriptURL: (given) => {
        if (given !== workerUrl)
          throw new TypeError('only the page\'s own worker');
        return given;
      },
    });
    return urlPolicy.createScriptURL(url);
  }

  function watchDrops() {
    const drop = $('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      chooseFile(event.dataTransfer.files[0]);
    });
    // A file dropped beside the zone is not opened by the browser instead.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
  }

  async function start() {
    wasmBytes = await inlinedModule();
    cnp = bindModule(await createCnpModule({ wasmBinary: wasmBytes }));
    $('language-ro').addEventListener('click', () => chooseLanguage('ro'));
    $('language-en').addEventListener('click', () => chooseLanguage('en'));
    $('check-form').addEventListener('submit', (event) => {
      event.preventDefault();
      showVerdict($('typed').value);
    });
    $('generate-form').addEventListener('submit', generateOne);
    $('check-generated').addEventListener('click', checkGenerated);
    // The input is emptied once read, so that choosing the same file again,
    // corrected, checks it again.
    $('register-file').addEventListener('change', (event) => {
      const [file] = event.target.files;
      event.target.value = '';
      chooseFile(file);
    });
    $('register-form').addEventListener('submit', startCheck);
    $('register-stop').addEventListener('click', stopCheck);
    for (const changed of ['delimiter', 'skip-rows'])
      $(changed).addEventListener('change', () => registerFile && readHeader());
    watchDrops();
    applyLanguage();
    document.body.dataset.ready = 'true';
  }

  start().catch(fail);
})();
