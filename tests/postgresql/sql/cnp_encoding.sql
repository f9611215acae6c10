-- In a database whose encoding is not UTF-8 the functions read a text as
-- the characters it holds: LATIN1's and WIN1250's no-break space (the one
-- byte A0) is a separator as in UTF-8, WIN1250's en dash (96) a Unicode
-- dash, and Â (C2, which starts a two-byte character in UTF-8) a letter of
-- its own; what they give back is in the database's encoding. Every
-- answer but a count of bytes equals the UTF-8 database's. The client
-- writes UTF-8.
SET client_min_messages = warning;
CREATE DATABASE cnp_latin1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C';
CREATE DATABASE cnp_win1250 TEMPLATE template0 ENCODING 'WIN1250' LC_COLLATE 'C' LC_CTYPE 'C';
CREATE DATABASE cnp_utf8 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C';
RESET client_min_messages;
\getenv sql CNP_TEST_SQL
\set queries :sql '/cnp_encoding_queries.psql'

\c cnp_latin1
\i :queries

-- WIN1250 has the en dash and ş, which LATIN1 lacks.
\c cnp_win1250
\i :queries
SELECT t, cnp_reason(t), cnp_compact(t), cnp_is_valid(cnp_compact(t)), octet_length(cnp_compact(t))
FROM (VALUES (E'1800101\u2013221144'), ('1800101ş21144')) AS v(t);
SELECT E'180\u20130101\u00a0221144'::cnp;

\c cnp_utf8
\i :queries
SELECT t, cnp_reason(t), cnp_compact(t), cnp_is_valid(cnp_compact(t)), octet_length(cnp_compact(t))
FROM (VALUES (E'1800101\u2013221144'), ('1800101ş21144')) AS v(t);
SELECT E'180\u20130101\u00a0221144'::cnp;

\c cnp_regression
DROP DATABASE cnp_latin1;
DROP DATABASE cnp_win1250;
DROP DATABASE cnp_utf8;
