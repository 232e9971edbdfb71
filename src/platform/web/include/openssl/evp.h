#pragma once
// The browser build's digest: the one OpenSSL call the game makes (SHA-1 of the
// installation id), over our own SHA-1 (sha1.cpp). OpenSSL is not built for the browser.
#include <cstddef>

#define EVP_MAX_MD_SIZE 64

struct evp_md_st;
typedef struct evp_md_st EVP_MD;
typedef struct engine_st ENGINE;

const EVP_MD* EVP_sha1();
// 1 on success, as OpenSSL's.
int EVP_Digest(const void* data, size_t count, unsigned char* md, unsigned int* size,
               const EVP_MD* type, ENGINE* impl);
