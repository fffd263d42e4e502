import { render } from 'preact';
import { applyToDocument, locale } from './i18n/locale';
import { installOutsideLinkHandler } from './host/outsideLinks';
import { installTheme } from './shell/theme';
import { listenToHash } from './shell/router';
import { listenToSections } from './shell/startup';
import { App } from './shell/App';
import './styles/base.css';
import './styles/shell.css';

// Language and theme go on the document before anything is drawn, so the
// first paint is already in the right direction and colours.
applyToDocument(locale.value);
installTheme();
installOutsideLinkHandler();
listenToHash();
listenToSections();

render(<App />, document.getElementById('root')!);
